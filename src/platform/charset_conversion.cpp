/*
 * Converts text between code sets with iconv, replacing what cannot be converted, and names the
 * code sets to use. zolt_convert_code_set holds its descriptor in an iconv_handle and loops over
 * the input, writing through an output_cursor that adds up the bytes whether they go to a buffer
 * or are merely counted. Errors are returned as errno values.
 */
#include "platform/charset_conversion.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

// Closes the descriptor however the conversion ends.
class iconv_handle {
 public:
  iconv_handle(const char *to, const char *from) noexcept : cd_(iconv_open(to, from)) {}
  ~iconv_handle() {
    if (valid()) iconv_close(cd_);
  }
  // A copy would close the same descriptor twice.
  iconv_handle(const iconv_handle &) = delete;
  iconv_handle &operator=(const iconv_handle &) = delete;
  // iconv_open reports failure as -1 cast to the descriptor type, not as null.
  bool valid() const noexcept { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const noexcept { return cd_; }

 private:
  iconv_t cd_;
};

// Output either into the caller's buffer or, when only counting, into a scratch area reused per pass.
class output_cursor {
 public:
  output_cursor(void *out, size_t size) noexcept : out_(static_cast<char *>(out)), size_(size) {}
  bool counting() const noexcept { return out_ == nullptr; }
  // When counting, each pass gets the start of the scratch area again, while total_ keeps growing.
  char *next() noexcept { return counting() ? scratch_ : out_ + total_; }
  size_t left() const noexcept { return counting() ? sizeof scratch_ : size_ - total_; }
  void advance(size_t count) noexcept { total_ += count; }
  size_t total() const noexcept { return total_; }
  // All or nothing: a replacement that does not fit is not written in part.
  bool put(const void *bytes, size_t count) noexcept {
    if (!counting()) {
      if (left() < count) return false;
      std::memcpy(out_ + total_, bytes, count);
    }
    total_ += count;
    return true;
  }

 private:
  char *out_;
  size_t size_;
  size_t total_ = 0;
  char scratch_[256];
};

}  // namespace

extern "C" {

const char *zolt_ansi_code_set() noexcept {
  thread_local char name[64];
  const char *codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
      std::strcmp(codeset, "ASCII") == 0) {
    codeset = "CP936";
  }
  std::strncpy(name, codeset, sizeof name - 1);
  // strncpy adds no terminator when the name fills the space it was given.
  name[sizeof name - 1] = '\0';
  return name;
}

const char *zolt_utf16_code_set() noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return "UTF-16BE";
#else
  return "UTF-16LE";
#endif
}

int32_t zolt_convert_code_set(const char *to, const char *from, const void *in, size_t in_bytes,
                              size_t in_unit, const void *replacement, size_t replacement_bytes,
                              void *out, size_t out_size, size_t *produced) noexcept {
  iconv_handle cd(to, from);
  if (!cd.valid()) return errno != 0 ? errno : EINVAL;

  output_cursor cursor(out, out_size);
  char *input = const_cast<char *>(static_cast<const char *>(in));
  size_t input_left = in_bytes;
  for (;;) {
    const bool finishing = input_left == 0;
    char *next = cursor.next();
    size_t left = cursor.left();
    const size_t before = left;
    // Once the input is used up, one more call writes any shift sequence the target needs.
    const size_t result = finishing ? iconv(cd.get(), nullptr, nullptr, &next, &left)
                                    : iconv(cd.get(), &input, &input_left, &next, &left);
    // iconv moves next and left even when it fails, so output written before an error is counted
    // too: left going from 256 to 56 adds 200.
    cursor.advance(before - left);
    if (result != static_cast<size_t>(-1)) {
      if (finishing) break;
      continue;
    }
    if (errno == E2BIG) {
      if (!cursor.counting()) return E2BIG;
      // Only the scratch area is full; input already points past what was converted, so the next
      // pass carries on from there.
      continue;
    }
    // EILSEQ and EINVAL (a sequence cut short at the end of the input) can be replaced; other
    // errors end the conversion.
    if (finishing || (errno != EILSEQ && errno != EINVAL)) return errno;
    // Unrepresentable or malformed: the default character stands in for one input unit.
    if (replacement == nullptr) return EILSEQ;
    if (!cursor.put(replacement, replacement_bytes)) return E2BIG;
    // Bounded by what is left: with 2-byte units and one byte remaining, one byte is skipped and
    // input_left cannot wrap.
    const size_t skip = input_left < in_unit ? input_left : in_unit;
    input += skip;
    input_left -= skip;
  }
  *produced = cursor.total();
  return 0;
}

}  // extern "C"
