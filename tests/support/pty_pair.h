// A pseudo-terminal pair standing in for a serial line: the port under test opens the slave path,
// the test talks through the master.
//
//   zolt::test::pty_pair line;
//   zolt_io_port_creator(&port, line.description("baud=9600+flow=none").c_str());
//   ... port writes ...
//   EXPECT_EQ(line.read_master(3, std::chrono::seconds(1)), hex("1B 40 0A"));
//
// The pair keeps a slave descriptor of its own open, so that the master stays usable while the
// port is closed and the test can read the line settings with `settings()`.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

#include "support/bytes.h"

namespace zolt::test {

class pty_pair {
 public:
  pty_pair();
  ~pty_pair();
  pty_pair(const pty_pair &) = delete;
  pty_pair &operator=(const pty_pair &) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int master_fd() const { return master_; }
  const std::string &slave_path() const { return slave_path_; }
  // "serial:SLAVE_PATH", followed by "?" and the options when they are given.
  std::string description(const std::string &port_options = "") const;

  // Writes all bytes to the master (what the "printer" sends back); false on failure.
  bool write_master(const bytes &data) const;
  // Reads from the master until n bytes came or the time ran out; returns what came.
  bytes read_master(size_t n, std::chrono::milliseconds timeout) const;
  // Reads whatever the master has within the time (for "nothing more came" checks).
  bytes drain_master(std::chrono::milliseconds timeout) const;
  // The slave's current line settings (as the port under test left them).
  termios settings() const;
  // Closes the master: the line hangs up for whoever has the slave open.
  void hang_up();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
};

}  // namespace zolt::test
