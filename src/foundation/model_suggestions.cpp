// zolt_model_suggest: the model names nearest to a misspelt one, by edit distance.
#include <cctype>
#include <cstring>

#include "zolt/zolt_catalogue.h"

namespace {

constexpr size_t longest_name = 64;
constexpr size_t farthest = 3;

char folded(char c) noexcept { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Levenshtein distance ignoring case, over two rows; both texts are at most longest_name bytes.
size_t distance(const char *a, size_t a_length, const char *b, size_t b_length) noexcept {
  size_t previous[longest_name + 1], current[longest_name + 1];
  for (size_t j = 0; j <= b_length; ++j) previous[j] = j;
  for (size_t i = 1; i <= a_length; ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b_length; ++j) {
      const size_t replaced = previous[j - 1] + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
      const size_t removed = previous[j] + 1, inserted = current[j - 1] + 1;
      current[j] = replaced < removed ? (replaced < inserted ? replaced : inserted) : (removed < inserted ? removed : inserted);
    }
    std::memcpy(previous, current, (b_length + 1) * sizeof(size_t));
  }
  return previous[b_length];
}

bool already_named(const char *name, const char *const *names, uint32_t count) noexcept {
  for (uint32_t i = 0; i < count; ++i)
    if (std::strcmp(names[i], name) == 0) return true;
  return false;
}

}  // namespace

extern "C" uint32_t zolt_model_suggest(const char *misspelt, const char **names, uint32_t capacity) noexcept {
  if (misspelt == nullptr || names == nullptr || capacity == 0) return 0;
  const size_t length = std::strlen(misspelt);
  if (length == 0 || length > longest_name) return 0;
  // Nearest first: every name at distance 0, then 1, and so on; catalogue order within one distance.
  uint32_t written = 0;
  for (size_t wanted = 0; wanted <= farthest && wanted < length && written < capacity; ++wanted) {
    for (uint32_t i = 0; i < zolt_model_count() && written < capacity; ++i) {
      const char *name = zolt_model_at(i)->model_name;
      const size_t name_length = std::strlen(name);
      if (name_length > longest_name || distance(misspelt, length, name, name_length) != wanted) continue;
      if (!already_named(name, names, written)) names[written++] = name;
    }
  }
  return written;
}
