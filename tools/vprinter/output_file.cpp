/*
 * Sends stream output to a file or to standard output, and opens regular files for reading under a
 * size limit. output_file::open puts a buffer on the descriptor and an ostream on the buffer; the
 * first write error stays in the buffer, where failure() finds it. open_regular_file stands apart
 * from the class and hands its descriptor to the caller, who must close it.
 */
#include "vprinter/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zolt::vprinter {

// Writes straight to the descriptor, a line at a time (the listing is read while it grows).
class output_file::buffer : public std::streambuf {
 public:
  explicit buffer(int fd) : fd_(fd) { setp(space_, space_ + sizeof space_); }
  int error() const { return error_; }

 protected:
  // Called when the 8192 bytes are full: empties them, then stores c in the freed space. Returning
  // eof makes the stream go bad.
  int overflow(int c) override {
    if (!flush_all()) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return flush_all() ? 0 : -1; }

 private:
  // Once error_ is set, later calls write nothing and return false.
  bool flush_all() {
    const char *at = pbase();
    while (at < pptr() && error_ == 0) {
      const ssize_t n = ::write(fd_, at, static_cast<size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error_ = n < 0 ? errno : EIO;
      else at += n;
    }
    // Resets the space after a failure too, dropping the unsent bytes.
    setp(space_, space_ + sizeof space_);
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  char space_[8192];
};

output_file::output_file() = default;

// Flushes while the descriptor is still open; standard output is not owned and stays open.
output_file::~output_file() {
  if (stream_) stream_->flush();
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool output_file::open(const std::string &name, std::string &problem) {
  name_ = name == "-" ? "standard output" : name;
  if (name == "-") {
    fd_ = STDOUT_FILENO;
  } else {
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      problem = "cannot write " + name + ": not a regular file";
      return false;
    }
    // Non-blocking, so that a FIFO put there since is refused rather than waited for.
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      problem = "cannot write " + name + ": " + std::strerror(errno);
      return false;
    }
    // Set before the next check, so that the destructor closes the descriptor if that check fails.
    owned_ = true;
    // Checks the opened file itself, since the path may have changed after the stat.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      problem = "cannot write " + name + ": not a regular file";
      return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  buffer_ = std::make_unique<buffer>(fd_);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  return true;
}

// Buffered text has not met the disk yet, so flush the stream before relying on an empty result.
std::string output_file::failure() const {
  if (!buffer_ || buffer_->error() == 0) return {};
  return "writing " + name_ + ": " + std::strerror(buffer_->error());
}

int open_regular_file(const std::string &path, size_t limit, bool &missing, std::string &problem) {
  missing = false;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Tells an absent file from other failures; problem is set for both.
    missing = errno == ENOENT;
    problem = path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    problem = path + ": not a regular file";
    return -1;
  }
  if (static_cast<unsigned long long>(info.st_size) > limit) {
    ::close(fd);
    problem = path + ": larger than " + std::to_string(limit) + " bytes";
    return -1;
  }
  return fd;
}

}  // namespace zolt::vprinter
