/*
 * Checks the values of options and words the refusals. A rule tests a value by a list of words, a
 * function or a range, and the range goes through whole_number, which other commands also use to
 * read numbers.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "command.h"

namespace zolt::print {
namespace {

// A text without a bar gives one item, so the list is never empty.
std::vector<std::string> split(const std::string &words) {
  std::vector<std::string> list;
  for (size_t start = 0;;) {
    const size_t bar = words.find('|', start);
    list.push_back(words.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return list;
    start = bar + 1;
  }
}

// "left|centre|right" as "left, centre or right".
std::string listed(const std::vector<std::string> &words) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  return text;
}

}  // namespace

bool whole_number(const std::string &text, int64_t &value) {
  const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  // A sign is taken only before decimal digits: "-5" passes, "-0x5" does not.
  const size_t digits_from = hexadecimal ? 2 : (!text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0);
  if (digits_from >= text.size()) return false;
  for (size_t i = digits_from; i < text.size(); ++i)
    if (!(hexadecimal ? std::isxdigit(static_cast<unsigned char>(text[i])) : std::isdigit(static_cast<unsigned char>(text[i]))))
      return false;
  // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
  // would refuse a good number. The base is explicit, so "010" is ten.
  errno = 0;
  char *end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, hexadecimal ? 16 : 10);
  if (errno == ERANGE || *end != '\0') return false;
  value = parsed;
  return true;
}

// An empty result means accepted. Words go before the function and the function before the range;
// a rule with none of them, its maximum below its minimum, accepts everything. For 1 to 6, "7"
// gives "--width takes a number from 1 to 6, not '7'".
std::string value_rule::refusal(const std::string &value) const {
  const std::string said = std::string(name) + " takes ";
  if (words != nullptr) {
    const std::vector<std::string> list = split(words);
    return std::find(list.begin(), list.end(), value) != list.end() ? "" : said + listed(list) + ", not '" + value + "'";
  }
  if (accepts != nullptr) return accepts(value) ? "" : said + expected + ", not '" + value + "'";
  if (maximum >= minimum) {
    int64_t number = 0;
    if (whole_number(value, number) && number >= minimum && number <= maximum) return "";
    return said + "a number from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ", not '" +
           value + "'";
  }
  return "";
}

}  // namespace zolt::print
