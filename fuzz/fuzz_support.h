// Small helpers shared by the fuzz targets: reading arguments off the input, a checked abort, and
// a temporary file the bitmap targets rewrite for every input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zolt::fuzz {

// Stops the run with a message, so that a replay names the broken property.
[[noreturn]] inline void fail(const char *property) {
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

#define FUZZ_CHECK(condition)                         \
  do {                                                \
    if (!(condition)) ::zolt::fuzz::fail(#condition); \
  } while (0)

// Takes arguments from the front of the input; past its end every value is 0.
class reader {
 public:
  reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
  uint32_t u32() { return static_cast<uint32_t>(u16() | uint32_t{u16()} << 16); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  bool flag() { return (u8() & 1) != 0; }

  // What is left after the arguments taken so far.
  const uint8_t *rest() const { return data_ + (at_ < size_ ? at_ : size_); }
  size_t rest_size() const { return at_ < size_ ? size_ - at_ : 0; }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

// One file per process, rewritten for each input; removed at exit.
class scratch_file {
 public:
  scratch_file() {
    char name[] = "/tmp/zolt-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) fail("mkstemp");
    close(fd);
    path_ = name;
  }
  ~scratch_file() { std::remove(path_.c_str()); }

  void write(const uint8_t *data, size_t size) const {
    std::FILE *file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) fail("open scratch file");
    if (size > 0 && std::fwrite(data, 1, size, file) != size) fail("write scratch file");
    std::fclose(file);
  }
  const std::string &path() const { return path_; }
  // The UTF-16 form of the path (it is plain ASCII).
  std::u16string wide_path() const { return std::u16string(path_.begin(), path_.end()); }

 private:
  std::string path_;
};

}  // namespace zolt::fuzz
