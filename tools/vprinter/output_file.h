// A text output named on the command line (--listing, --diagnostics): "-" is standard output,
// anything else a regular file (created or emptied; never a directory, a device or a FIFO). Every
// write is checked: the first failure is kept with its reason, and later writes are dropped.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace zolt::vprinter {

class output_file {
 public:
  output_file();
  ~output_file();
  output_file(const output_file &) = delete;
  output_file &operator=(const output_file &) = delete;

  // False with the reason when the name cannot be written.
  bool open(const std::string &name, std::string &problem);
  bool is_open() const { return stream_ != nullptr; }
  std::ostream &stream() { return *stream_; }
  // Empty while every write succeeded; else "NAME: reason".
  std::string failure() const;

 private:
  class buffer;
  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
  std::unique_ptr<buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

// Opens a file to read that must be a regular file of at most `limit` bytes, without blocking on a
// FIFO: the descriptor, or -1 with the reason. A missing file is -1 with `missing` set.
int open_regular_file(const std::string &path, size_t limit, bool &missing, std::string &problem);

}  // namespace zolt::vprinter
