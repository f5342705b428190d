/*
 * Drives a port through its table of function pointers and turns the raw buffer calls into calls
 * on byte vectors. The two read wrappers share one template that differs only in the operation
 * passed in, and the idle check runs both of them in turn.
 */
#include "support/io_port.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "zolt/zolt_io_memory.h"
#include "zolt/zolt_result.h"

namespace zolt::test {

created_port create_port(const std::string &description) {
  zolt_io_port *port = nullptr;
  const int32_t result = zolt_io_port_creator(&port, description.c_str());
  return created_port{result, port_ptr(port)};
}

int32_t port_open(zolt_io_port *port) { return port->methods->open(port); }

int32_t port_close(zolt_io_port *port) { return port->methods->close(port); }

int32_t port_write(zolt_io_port *port, const bytes &data, uint32_t *written) {
  uint32_t count = 0;
  const int32_t result =
      port->methods->write(port, data.data(), 0, static_cast<uint32_t>(data.size()), &count);
  if (written != nullptr) *written = count;
  return result;
}

namespace {

template <class Operation>
int32_t read_with(Operation operation, zolt_io_port *port, uint32_t size, bytes *out) {
  // At least one byte, so that data() is a real address even for a read of size 0.
  bytes buffer(size == 0 ? 1 : size);
  uint32_t got = 0;
  const int32_t result = operation(port, buffer.data(), 0, size, &got);
  // The result is not looked at: bytes reported along with an error are appended too. A count
  // above size is ignored, as copying it would run past the buffer.
  if (out != nullptr && got <= size) out->insert(out->end(), buffer.begin(), buffer.begin() + got);
  return result;
}

}  // namespace

int32_t port_read(zolt_io_port *port, uint32_t size, bytes *out) {
  return read_with(port->methods->read, port, size, out);
}

int32_t port_read_nowait(zolt_io_port *port, uint32_t size, bytes *out) {
  return read_with(port->methods->read_nowait, port, size, out);
}

void expect_idle_reads(zolt_io_port *port, int64_t timeout_ms) {
  bytes got;
  stopwatch nowait;
  EXPECT_EQ(port_read_nowait(port, 8, &got), PRT_OK);
  EXPECT_TRUE(got.empty());
  EXPECT_LT(nowait.elapsed_ms(), 50);
  stopwatch timed;
  EXPECT_EQ(port_read(port, 8, &got), PRT_ERR_IO_READ_TIMEOUT);
  EXPECT_GE(timed.elapsed_ms(), timeout_ms);
  EXPECT_LT(timed.elapsed_ms(), 1500);
  EXPECT_TRUE(got.empty());
}

bytes memory_written(const std::string &name) {
  // The first call, without a buffer, only asks for the count; the second fills a vector of that
  // size and must report the same count.
  const uint32_t count = zolt_io_memory_written(name.c_str(), nullptr, 0);
  bytes out(count);
  EXPECT_EQ(zolt_io_memory_written(name.c_str(), out.data(), count), count) << name;
  return out;
}

int open_fd_count() {
  int count = 0;
  // The iterator holds a descriptor on this directory while it counts, so the number includes that
  // one; it cancels out when two counts are compared.
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace zolt::test
