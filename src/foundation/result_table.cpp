/*
 * Expands ZOLT_RESULT_TABLE into one constant array at compile time and looks codes up in it by
 * linear search. Both table checks run during the build, so a duplicate code or an incomplete row
 * stops compilation.
 */
#include "foundation/result_table.h"

#include <iterator>

#include "zolt/zolt_result.h"

namespace zolt {
namespace {

#define ZOLT_RESULT_ROW(name, value, english, chinese, description) {value, #name, english, chinese, description},
constexpr result_row rows[] = {ZOLT_RESULT_TABLE(ZOLT_RESULT_ROW)};
#undef ZOLT_RESULT_ROW
// Codes are ABI: two names for one value would make one of them lie.
static_assert(codes_are_unique(rows, std::size(rows)), "two result codes share a value");
static_assert(rows_are_whole(rows, std::size(rows)), "a result row lacks its description or one of its texts");

constexpr const char *unknown_english = "Printer Unknown Error!";
constexpr const char *unknown_chinese = "未知错误!";

}  // namespace

const result_row *find_result_row(int32_t code) noexcept {
  for (const result_row &row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

const char *result_message_text(int32_t code, bool chinese) noexcept {
  const result_row *row = find_result_row(code);
  // Testing the English text alone is enough, because rows_are_whole admits either both texts or
  // neither.
  if (row == nullptr || row->english == nullptr) return chinese ? unknown_chinese : unknown_english;
  return chinese ? row->chinese : row->english;
}

}  // namespace zolt
