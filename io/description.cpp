/*
 * Splits a port description into its parts and hands out the options one at a time.
 * parse_description fills a description whose spans point into the caller's string, so that string
 * must outlive it and everything taken from it. The take functions then mark the options they
 * find, and check_all_taken refuses whatever stayed unmarked, so it has to run after the last
 * take. A number is checked only when its option is taken, not while splitting.
 */
#include "description.h"

#include <cstring>

#include "foundation/result_flow.h"
#include "zolt/zolt_result.h"

namespace zolt::io {

namespace {

// Longest description accepted before its parts are looked at: a longest path plus its options.
constexpr size_t description_max = path_max + 1024;
constexpr uint32_t timeout_max_ms = 3600000;

char lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool scheme_character(char c, bool first) noexcept {
  c = lower(c);
  if (c >= 'a' && c <= 'z') return true;
  return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

// Capitals are refused rather than folded, which lets keys be compared byte for byte.
bool key_character(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

bool separator(char c) noexcept { return c == '+' || c == '&'; }

}  // namespace

bool text_span::equals(const char *other) const noexcept {
  const size_t other_length = std::strlen(other);
  if (other_length != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (lower(text[i]) != lower(other[i])) return false;
  }
  return true;
}

// Unlike equals, this comparison is case-sensitive.
bool text_span::starts_with(const char *prefix) const noexcept {
  const size_t prefix_length = std::strlen(prefix);
  return prefix_length <= length && std::memcmp(text, prefix, prefix_length) == 0;
}

// For "file:/tmp/x?timeout=500" the colon is at 4 and the '?' at 11, so the body is the 6
// characters from 5 and the options start at 12. An empty body is accepted here and left to the
// port kind. On failure *out may be partly filled.
int32_t parse_description(const char *text, description *out) noexcept {
  if (text == nullptr || out == nullptr) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  *out = description{};
  // The scan stops one character past the limit, which is enough to tell that the text is too long
  // without walking all of it.
  const size_t length = ::strnlen(text, description_max + 1);
  if (length > description_max) return ZOLT_FAIL(PRT_ERR_IO_NAME_TOO_LONG);

  size_t at = 0;
  while (at < length && scheme_character(text[at], at == 0)) ++at;
  if (at == 0 || at >= length || text[at] != ':') return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  out->scheme = text_span{text, at};
  ++at;

  const char *question = static_cast<const char *>(std::memchr(text + at, '?', length - at));
  const size_t body_end = question != nullptr ? static_cast<size_t>(question - text) : length;
  out->body = text_span{text + at, body_end - at};
  if (question == nullptr) return PRT_OK;

  at = body_end + 1;
  if (at >= length) return ZOLT_FAIL(PRT_ERR_IO_SETTING);  // a '?' with nothing behind it
  while (at <= length) {
    size_t end = at;
    while (end < length && !separator(text[end])) ++end;
    // The first '=' ends the key, so a value may contain more of them: a=b=c gives key a and value
    // b=c. It cannot contain '+' or '&', which end the option.
    const char *equals = static_cast<const char *>(std::memchr(text + at, '=', end - at));
    if (equals == nullptr || equals == text + at || equals + 1 == text + end) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
    const text_span key{text + at, static_cast<size_t>(equals - (text + at))};
    for (size_t i = 0; i < key.length; ++i) {
      if (!key_character(key.text[i])) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
    }
    for (size_t i = 0; i < out->option_count; ++i) {
      const text_span &seen = out->options[i].key;
      if (seen.length == key.length && std::memcmp(seen.text, key.text, key.length) == 0) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
    }
    // Checked before the append, so a 17th option fails instead of being written past the array.
    if (out->option_count == options_max) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
    out->options[out->option_count++] =
        description_option{key, text_span{equals + 1, static_cast<size_t>(text + end - (equals + 1))}, false};
    if (end == length) break;
    at = end + 1;
    if (at == length) return ZOLT_FAIL(PRT_ERR_IO_SETTING);  // a trailing separator
  }
  return PRT_OK;
}

// The returned pointer leads into `parsed` and is good only as long as that object. Repeated keys
// were refused while splitting, so the first match is the only one.
const text_span *take_option(description &parsed, const char *key) noexcept {
  for (size_t i = 0; i < parsed.option_count; ++i) {
    description_option &option = parsed.options[i];
    if (option.key.length == std::strlen(key) && std::memcmp(option.key.text, key, option.key.length) == 0) {
      option.taken = true;
      return &option.value;
    }
  }
  return nullptr;
}

bool parse_decimal(text_span text, uint32_t min, uint32_t max, uint32_t *value) noexcept {
  // Ten digits hold every uint32_t and cannot overflow the 64-bit sum. 4294967296 also has ten
  // digits, but the range check refuses it before the cast. Leading zeros count towards the ten.
  if (text.length == 0 || text.length > 10) return false;
  uint64_t number = 0;
  for (size_t i = 0; i < text.length; ++i) {
    if (text.text[i] < '0' || text.text[i] > '9') return false;
    number = number * 10 + static_cast<uint64_t>(text.text[i] - '0');
  }
  if (number < min || number > max) return false;
  *value = static_cast<uint32_t>(number);
  return true;
}

int32_t take_number(description &parsed, const char *key, uint32_t min, uint32_t max, uint32_t *value) noexcept {
  const text_span *text = take_option(parsed, key);
  if (text == nullptr) return PRT_OK;
  return parse_decimal(*text, min, max, value) ? PRT_OK : ZOLT_FAIL(PRT_ERR_IO_SETTING);
}

// Without `with_connect`, connect_timeout stays untaken and check_all_taken then refuses it. Only
// the read timeout may be 0. A failure can leave earlier values already stored in *out.
int32_t take_timeouts(description &parsed, bool with_connect, timeouts *out) noexcept {
  if (take_number(parsed, "timeout", 0, timeout_max_ms, &out->read_ms) != PRT_OK ||
      take_number(parsed, "write_timeout", 1, timeout_max_ms, &out->write_ms) != PRT_OK ||
      (with_connect && take_number(parsed, "connect_timeout", 1, timeout_max_ms, &out->connect_ms) != PRT_OK)) {
    return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  }
  return PRT_OK;
}

int32_t check_all_taken(const description &parsed) noexcept {
  for (size_t i = 0; i < parsed.option_count; ++i) {
    if (!parsed.options[i].taken) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  }
  return PRT_OK;
}

bool copy_text(text_span text, char *target, size_t capacity) noexcept {
  // The terminator needs a byte of its own: a capacity of 256 takes at most 255 characters. On
  // failure the target is untouched.
  if (text.length >= capacity) return false;
  std::memcpy(target, text.text, text.length);
  target[text.length] = '\0';
  return true;
}

}  // namespace zolt::io
