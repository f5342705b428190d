/*
 * Opens a pseudo-terminal master together with its slave and moves bytes through the master. The
 * constructor ends by making the master non-blocking; the write loop relies on this to learn when
 * it has to poll, and the read loop polls against a deadline. Hanging up closes the master alone,
 * while the slave stays open until destruction.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace zolt::test {

pty_pair::pty_pair() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The slave can be opened only after grantpt and unlockpt. A failure here leaves slave_ at -1,
  // so ok() is false, and the destructor still closes a master that was opened.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    ADD_FAILURE() << "pty pair: cannot open a master: " << std::strerror(errno);
    return;
  }
  char name[128] = {};
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    ADD_FAILURE() << "pty pair: no slave name: " << std::strerror(errno);
    return;
  }
  slave_path_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    ADD_FAILURE() << "pty pair: cannot open " << name << ": " << std::strerror(errno);
    return;
  }
  // Reads and writes on the master wait through poll, each with its bound.
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
}

pty_pair::~pty_pair() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

std::string pty_pair::description(const std::string &port_options) const {
  std::string text = "serial:" + slave_path_;
  if (!port_options.empty()) text += "?" + port_options;
  return text;
}

bool pty_pair::write_master(const bytes &data) const {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(master_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd wait{master_, POLLOUT, 0};
        // The second bounds one wait, not the whole call: data that keeps moving may take longer
        // in total.
        if (::poll(&wait, 1, 1000) <= 0) return false;
        continue;
      }
      return false;
    }
    // A write may take only part of the data, so the next one continues behind it.
    done += static_cast<size_t>(n);
  }
  return true;
}

bytes pty_pair::read_master(size_t n, std::chrono::milliseconds timeout) const {
  bytes out;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (out.size() < n) {
    // Worked out anew on each turn, so early returns from poll do not stretch the total time.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd wait{master_, POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
    uint8_t chunk[4096];
    // Never asks for more than is still wanted; further bytes stay in the terminal for a later
    // read.
    const ssize_t got = ::read(master_, chunk, std::min(sizeof chunk, n - out.size()));
    if (got > 0) {
      out.insert(out.end(), chunk, chunk + got);
    } else if (got < 0 && errno != EAGAIN && errno != EINTR) {
      // EIO while no slave is open; wait for the port to open it again.
      ::usleep(1000);
    }
  }
  return out;
}

bytes pty_pair::drain_master(std::chrono::milliseconds timeout) const {
  // The count is too large to be reached, so the call ends only when the time is up.
  return read_master(static_cast<size_t>(-1) / 2, timeout);
}

void pty_pair::hang_up() {
  if (master_ >= 0) ::close(master_);
  // Keeps the destructor from closing the same descriptor number a second time.
  master_ = -1;
}

termios pty_pair::settings() const {
  termios current{};
  if (::tcgetattr(slave_, &current) != 0) ADD_FAILURE() << "pty pair: tcgetattr: " << std::strerror(errno);
  return current;
}

}  // namespace zolt::test
