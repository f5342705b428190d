/*
 * Finds the message of a result code by walking a constant table and picks its English or Chinese
 * text.
 */
#include "foundation/result_messages.h"

#include <iterator>

#include "zolt/zolt_result.h"

namespace zolt {
namespace {

#define ZOLT_MESSAGE_ROW(name, value, english, chinese) {value, english, chinese},
constexpr result_message messages[] = {ZOLT_RESULT_TABLE(ZOLT_MESSAGE_ROW)};
#undef ZOLT_MESSAGE_ROW
static_assert(std::size(messages) == ZOLT_RESULT_TABLE_ROWS, "every result code has one message row");

constexpr const char *unknown_english = "Printer Unknown Error!";
constexpr const char *unknown_chinese = "未知错误!";

}  // namespace

const result_message *find_result_message(int32_t code) noexcept {
  for (const result_message &row : messages) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

const char *result_message_text(int32_t code, bool chinese) noexcept {
  const result_message *row = find_result_message(code);
  // find_result_message reports a code without a row as null; here that becomes a printable text
  // in the chosen language, so callers need no null check for it.
  if (row == nullptr) return chinese ? unknown_chinese : unknown_english;
  return chinese ? row->chinese : row->english;
}

}  // namespace zolt
