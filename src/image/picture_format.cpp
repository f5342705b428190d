/*
 * Matches a file's first bytes against a small table of signatures, either whole, to name the
 * format, or as a beginning only, to recognise a file cut short.
 */
#include "image/picture_format.h"

#include <cstring>

namespace zolt {
namespace {

struct signature {
  picture_format format;
  uint8_t length;
  uint8_t bytes[8];
};

constexpr signature signatures[] = {
    {picture_format::png, 8, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
    {picture_format::jpeg, 3, {0xFF, 0xD8, 0xFF}},
    {picture_format::bmp, 2, {'B', 'M'}},
};

}  // namespace

picture_format sniff_format(const uint8_t *bytes, size_t count) noexcept {
  for (const signature &s : signatures) {
    if (count >= s.length && std::memcmp(bytes, s.bytes, s.length) == 0) return s.format;
  }
  return picture_format::unknown;
}

bool signature_prefix(const uint8_t *bytes, size_t count) noexcept {
  for (const signature &s : signatures) {
    // With count 0 nothing is compared, so empty input counts as a beginning; a whole signature
    // fails its own length test.
    if (count < s.length && std::memcmp(bytes, s.bytes, count) == 0) return true;
  }
  return false;
}

}  // namespace zolt
