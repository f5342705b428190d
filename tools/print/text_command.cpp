// text: prints UTF-8 text from the command line or standard input, each character from the code
// table (or the double-byte mode) of the printer that has it.
#include <cstdio>
#include <sstream>

#include "command_support.h"

namespace zolt::print {
namespace {

// The two columns of the library's table list that the option checks need.
struct table_row {
  uint32_t number;
  uint32_t code_page;
};
// ZOLT_CODE_TABLES applies the macro it is given to each of its rows. This one keeps the number
// and the code page and drops the source, so the checks here follow the library's list without a
// second copy of it.
#define ZOLT_TABLE_ROW(name, n, code_page, source) {n, code_page},
constexpr table_row table_rows[] = {ZOLT_CODE_TABLES(ZOLT_TABLE_ROW)};
#undef ZOLT_TABLE_ROW

// The row's 32-bit number is widened to 64 bits for the comparison, so -1 matches nothing instead
// of wrapping round to 4294967295.
bool is_table_number(int64_t n) {
  for (const table_row &row : table_rows) {
    if (row.number == n) return true;
  }
  return false;
}

// The table a code page number names (858 is table 19), or -1.
int64_t table_of_code_page(int64_t code_page) {
  for (const table_row &row : table_rows) {
    // A row with code page 0 is skipped, so asking for code page 0 finds no table. If two rows
    // share a code page, the earlier one wins.
    if (row.code_page != 0 && row.code_page == code_page) return row.number;
  }
  return -1;
}

bool valid_code_page(const std::string &value) {
  int64_t n = 0;
  return whole_number(value, n) && table_of_code_page(n) >= 0;
}

bool valid_code_table(const std::string &value) {
  int64_t n = 0;
  return whole_number(value, n) && is_table_number(n);
}

// "0,2,16": table numbers, each one the library knows.
bool table_list(const std::string &value, std::vector<uint8_t> &tables) {
  // Order and duplicates are kept, which matters because the first table is the preferred one.
  // "0,,2" is refused, as an empty item is not a number; "0,2," passes, as getline yields no item
  // after the last comma. An empty value gives no tables and is refused. On failure the vector may
  // hold the items read so far.
  std::stringstream items(value);
  std::string item;
  tables.clear();
  while (std::getline(items, item, ',')) {
    int64_t n = 0;
    if (!whole_number(item, n) || !is_table_number(n)) return false;
    tables.push_back(static_cast<uint8_t>(n));
  }
  return !tables.empty();
}

bool valid_table_list(const std::string &value) {
  std::vector<uint8_t> tables;
  return table_list(value, tables);
}

// A name not listed ends as the model's own set, so a word added to the --double-byte rule in
// text_command must be added here too.
uint32_t double_byte_set_of(const std::string &name) {
  if (name == "gb18030" || name == "gbk") return ZOLT_DOUBLE_BYTE_GB18030;
  if (name == "big5") return ZOLT_DOUBLE_BYTE_BIG5;
  if (name == "shift-jis") return ZOLT_DOUBLE_BYTE_SHIFT_JIS;
  if (name == "ks-x-1001") return ZOLT_DOUBLE_BYTE_KS_X_1001;
  if (name == "none") return ZOLT_DOUBLE_BYTE_NONE;
  return ZOLT_DOUBLE_BYTE_MODEL;
}

bool run_text(PRT_HANDLE printer, const command &c) {
  std::string text;
  if (c.arguments.empty() || c.arguments[0] == "-") {
    read_all("-", text);
  } else {
    text = c.arguments[0];
  }
  // The line feed is added only where the text lacks one: "abc" and "abc\n" print alike, and empty
  // text becomes a single empty line. With --no-newline the text stays as it came.
  if (!c.options.count("--no-newline") && (text.empty() || text.back() != '\n')) text += '\n';
  bool ok = true;
  const uint32_t alignment = alignment_of(c, ok);
  uint32_t size = 0;
  if (auto found = c.options.find("--size"); found != c.options.end()) text_size(found->second, size);
  uint32_t style = 0;
  if (c.options.count("--font-b")) style |= TEXT_STYLE_FONT_B;
  if (c.options.count("--bold")) style |= TEXT_STYLE_BOLD;
  if (c.options.count("--underline")) style |= TEXT_STYLE_UNDERLINE;
  if (c.options.count("--reverse")) style |= TEXT_STYLE_REVERSE;
  if (c.options.count("--double-strike")) style |= TEXT_STYLE_DOUBLE_STRIKE;
  if (!ok) return false;

  zolt_text_options options{};
  // options keeps a bare pointer into this vector, so it is declared at function level to outlive
  // the block below and the print call, and it must not be changed once data() has been taken.
  std::vector<uint8_t> tables;
  if (auto found = c.options.find("--tables"); found != c.options.end()) {
    table_list(found->second, tables);
    options.code_tables = tables.data();
    options.code_table_count = static_cast<uint32_t>(tables.size());
  }
  if (auto found = c.options.find("--code-page"); found != c.options.end()) {
    int64_t code_page = 0;
    // The results of whole_number and table_of_code_page are not tested here; this relies on
    // valid_code_page, the option's rule, having accepted the value. Code page 858 becomes forced
    // table 19.
    whole_number(found->second, code_page);
    options.flags |= ZOLT_TEXT_FORCE_TABLE;
    options.forced_code_table = static_cast<uint32_t>(table_of_code_page(code_page));
  }
  // Read after --code-page and written to the same field, so --code-table wins when both are
  // given.
  if (auto found = c.options.find("--code-table"); found != c.options.end()) {
    int64_t n = 0;
    whole_number(found->second, n);
    options.flags |= ZOLT_TEXT_FORCE_TABLE;
    options.forced_code_table = static_cast<uint32_t>(n);
  }
  if (auto found = c.options.find("--double-byte"); found != c.options.end()) {
    options.double_byte_set = double_byte_set_of(found->second);
  }
  if (c.options.count("--replace-invalid")) options.flags |= ZOLT_TEXT_REPLACE_INVALID;

  const int32_t result = zolt_printer_print_text_utf8(printer, text.c_str(), alignment, style, size, &options);
  // Tested ahead of report so that the user gets a message about the text and the option that
  // helps, rather than the general one for a bad parameter.
  if (result == PRT_ERR_PARAM) {
    std::fprintf(stderr, "zolt-print: text: the text is not valid UTF-8 (--replace-invalid prints a ? for each bad "
                         "sequence)\n");
    return false;
  }
  if (!report("text", result)) return false;
  // The count comes back in options, which is why the structure is passed by a non-const pointer.
  // Replaced characters are only a warning: the text is printed and the command still succeeds.
  if (options.unshowable > 0) {
    std::fprintf(stderr, "zolt-print: text: %u character%s no code table of the printer has, printed as ?\n",
                 options.unshowable, options.unshowable == 1 ? "" : "s");
  }
  return true;
}

}  // namespace

// The first list holds options without a value, which run_text tests by presence alone; the second
// pairs each option that takes a value with the rule that checks it.
extern const command_entry text_command = {
    "text", 0, 1,
    {"--bold", "--underline", "--reverse", "--double-strike", "--font-b", "--no-newline", "--replace-invalid"},
    {alignment_rule,
     size_rule,
     {"--code-page", valid_code_page, "a code page with a code table: 437, 850, 852, 858, 866, 1252, ..."},
     {"--code-table", valid_code_table, "a code table number (ESC t n): 0, 2, 16, 19, ..."},
     {"--tables", valid_table_list, "code table numbers the printer has, e.g. 0,2,16"},
     {"--double-byte", "gb18030|gbk|big5|shift-jis|ks-x-1001|none"}},
    "  text [TEXT|-]         prints TEXT (UTF-8; standard input for - or nothing) and a line feed; each\n"
    "                        character goes out in a code table of the printer that has it, CJK in its\n"
    "                        double-byte mode; what none has is printed as ? and counted on stderr\n"
    "      --align left|centre|right   --size WxH (1 to 8 each)   --bold   --underline   --reverse\n"
    "      --double-strike   --font-b   --no-newline\n"
    "      --code-page N     only the table of code page N (858: table 19), no switching\n"
    "      --code-table N    only code table N (the n of ESC t n)\n"
    "      --tables N,N,...  the code tables the printer has (default: the model's), the first preferred\n"
    "      --double-byte gb18030|gbk|big5|shift-jis|ks-x-1001|none   the double-byte set (default: the\n"
    "                        model's; gbk is the same two-byte codes as gb18030)\n"
    "      --replace-invalid print ? for each bad UTF-8 sequence instead of refusing the text\n",
    run_text,
};

}  // namespace zolt::print
