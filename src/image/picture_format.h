// Telling a picture's format from its first bytes; names and extensions are never looked at.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolt {

enum class picture_format : uint8_t { unknown, png, jpeg, bmp };

// Bytes enough to tell every format.
inline constexpr size_t format_signature_bytes = 8;

picture_format sniff_format(const uint8_t *bytes, size_t count) noexcept;
// True when all `count` bytes are the beginning of a signature (a file cut inside it).
bool signature_prefix(const uint8_t *bytes, size_t count) noexcept;

}  // namespace zolt
