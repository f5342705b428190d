// Helpers for tests that drive IO ports directly: an owning port pointer, the port's operations as
// plain calls, a stopwatch, the count of open descriptors (for leak checks) and the check of a port
// that has nothing to read.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "support/bytes.h"
#include "zolt/zolt_io.h"

namespace zolt::test {

struct port_deleter {
  void operator()(zolt_io_port *port) const noexcept { zolt_io_port_destroy(port); }
};
using port_ptr = std::unique_ptr<zolt_io_port, port_deleter>;

// The port for a description, and the creator's result.
struct created_port {
  int32_t result;
  port_ptr port;
};
created_port create_port(const std::string &description);

int32_t port_open(zolt_io_port *port);
int32_t port_close(zolt_io_port *port);
// write with the whole of `data`; *written (when given) gets the reported count.
int32_t port_write(zolt_io_port *port, const bytes &data, uint32_t *written = nullptr);
// read / read_nowait into a buffer of `size`; the bytes that came are appended to *out.
int32_t port_read(zolt_io_port *port, uint32_t size, bytes *out);
int32_t port_read_nowait(zolt_io_port *port, uint32_t size, bytes *out);

// Checks an open port that has nothing to read: read_nowait succeeds at once (under 50 ms) with
// nothing, read fails with PRT_ERR_IO_READ_TIMEOUT after `timeout_ms` (and under 1500 ms), with
// nothing.
void expect_idle_reads(zolt_io_port *port, int64_t timeout_ms);

// Every byte the memory device `name` has received (zolt_io_memory.h), read whole.
bytes memory_written(const std::string &name);

// Descriptors open in this process (entries of /proc/self/fd).
int open_fd_count();

// Milliseconds since construction, on the monotonic clock.
class stopwatch {
 public:
  stopwatch() : start_(std::chrono::steady_clock::now()) {}
  int64_t elapsed_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace zolt::test
