// Bounded reads and writes on a non-blocking descriptor, shared by the socket, serial, device-file
// and file kinds.
#pragma once

#include <cstdint>

namespace zolt::io {

enum class fd_type : uint8_t {
  socket,  // send/recv with MSG_NOSIGNAL
  fifo,    // a pipe: SIGPIPE is held back around writes
  other,   // terminals, devices, files
};

// The type of an open descriptor.
fd_type type_of_fd(int fd) noexcept;

struct write_gate {
  // False while the other side asks us to hold back (checked before each chunk, a few ms apart).
  bool (*may_send)(int fd) noexcept;
};

// Sends all `count` bytes. The write fails with PRT_ERR_IO_WRITE_TIMEOUT when no byte could go out
// for `stall_ms`, and PRT_ERR_IO_WRITE_FAILED when the other side is gone or the descriptor fails.
// *written (when given) counts the bytes that went out, also on failure.
int32_t fd_write_all(int fd, fd_type type, const uint8_t *data, uint32_t count, uint32_t *written,
                     uint32_t stall_ms, const write_gate *gate) noexcept;

// Waits up to `timeout_ms` (0: looks once) for at least one byte. PRT_ERR_IO_READ_TIMEOUT when
// nothing came, PRT_ERR_IO_READ_FAILED at once when the other side closed or hung up.
int32_t fd_read(int fd, fd_type type, uint8_t *buffer, uint32_t size, uint32_t *got, uint32_t timeout_ms) noexcept;

}  // namespace zolt::io
