// columns: prints rows of cells laid out in columns, each cell word-wrapped in its width.
#include <cstdlib>
#include <sstream>

#include "command_support.h"

namespace zolt::print {
namespace {

// Keeps empty parts: "a||b" gives three. Empty text gives no parts at all, which run_columns takes
// to mean that the option was not given.
std::vector<std::string> split_on(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, separator)) parts.push_back(item);
  // getline reports nothing after a final separator, so the last empty part is added here: "a|b|"
  // gives three parts, not two.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// "0.6" a fraction of the line, "12" columns, "*" the rest.
bool width_of(const std::string &value, zolt_layout_cell &cell) {
  if (value == "*") {
    cell.width_kind = ZOLT_WIDTH_REST;
    return true;
  }
  // The point alone decides the kind: "1.0" is the whole line, while "1" is a single column.
  if (value.find('.') != std::string::npos) {
    char *end = nullptr;
    const double fraction = std::strtod(value.c_str(), &end);
    if (end != value.c_str() + value.size() || !(fraction > 0 && fraction <= 1)) return false;
    cell.width_kind = ZOLT_WIDTH_FRACTION;
    // Fractions are held in thousandths, rounded to the nearest: 0.6 becomes 600. A value such as
    // 0.0004 rounds to 0 and is refused by the next line.
    cell.width = static_cast<uint32_t>(fraction * 1000 + 0.5);
    return cell.width > 0;
  }
  int64_t columns = 0;
  if (!whole_number(value, columns) || columns < 1 || columns > 1000) return false;
  cell.width_kind = ZOLT_WIDTH_COLUMNS;
  cell.width = static_cast<uint32_t>(columns);
  return true;
}

// Runs as the rule for --widths when the command line is read, which lets run_columns ignore what
// width_of returns. An empty value has no parts and passes, with the same effect as leaving the
// option out.
bool valid_widths(const std::string &value) {
  for (const std::string &part : split_on(value, ',')) {
    zolt_layout_cell cell{};
    if (!width_of(part, cell)) return false;
  }
  return true;
}

bool alignment_word(const std::string &word, uint32_t &alignment) {
  if (word == "left") alignment = ZOLT_ALIGN_LEFT;
  else if (word == "centre" || word == "center") alignment = ZOLT_ALIGN_CENTRE;
  else if (word == "right") alignment = ZOLT_ALIGN_RIGHT;
  else return false;
  return true;
}

// Splits as run_columns does, so "left," is refused for its empty second word.
bool valid_alignments(const std::string &value) {
  uint32_t alignment = 0;
  for (const std::string &part : split_on(value, ',')) {
    if (!alignment_word(part, alignment)) return false;
  }
  return true;
}

std::string option_or(const command &c, const std::string &name, const std::string &fallback) {
  const auto found = c.options.find(name);
  return found == c.options.end() ? fallback : found->second;
}

bool run_columns(PRT_HANDLE printer, const command &c) {
  const std::vector<std::string> widths = split_on(option_or(c, "--widths", ""), ',');
  const std::vector<std::string> alignments = split_on(option_or(c, "--align", ""), ',');
  uint32_t size = 0;
  text_size(option_or(c, "--size", "1x1"), size);
  uint32_t style = 0;
  if (c.options.count("--font-b")) style |= TEXT_STYLE_FONT_B;
  if (c.options.count("--bold")) style |= TEXT_STYLE_BOLD;
  zolt_layout_options options{};
  // Font B is set twice: as a style bit on each cell's text, and here as the font of the row's
  // layout. The demo receipt's item rows pair the two in the same way.
  options.font = c.options.count("--font-b") ? 1 : 0;

  // Every row is checked before the first is sent.
  std::vector<std::vector<std::string>> texts;
  std::vector<std::vector<zolt_layout_cell>> rows;
  for (const std::string &argument : c.arguments) {
    texts.push_back(split_on(argument, '|'));
    const std::vector<std::string> &cells = texts.back();
    if (cells.size() > ZOLT_LAYOUT_MAX_CELLS) return usage_error("columns: a row has at most 16 cells");
    // The one list of widths serves all rows, so each row must have as many cells as the list:
    // 0.6,0.1,0.3 refuses a row of two cells. Without --widths, rows may differ in their number of
    // cells.
    if (!widths.empty() && widths.size() != cells.size()) {
      return usage_error("columns: --widths gives " + std::to_string(widths.size()) + " widths for a row of " +
                         std::to_string(cells.size()) + " cells");
    }
    if (!alignments.empty() && alignments.size() != cells.size()) {
      return usage_error("columns: --align gives " + std::to_string(alignments.size()) + " alignments for a row of " +
                         std::to_string(cells.size()) + " cells");
    }
    std::vector<zolt_layout_cell> row(cells.size(), zolt_layout_cell{});
    for (size_t i = 0; i < cells.size(); ++i) {
      // The default for each cell, replaced below when --widths was given; cells that all take the
      // rest share the line evenly.
      row[i].width_kind = ZOLT_WIDTH_REST;
      if (!widths.empty()) width_of(widths[i], row[i]);
      if (!alignments.empty()) alignment_word(alignments[i], row[i].alignment);
      row[i].style = style;
      row[i].size = size;
    }
    rows.push_back(row);
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    // The cells only point at the strings in texts, so the pointers are taken once texts has
    // stopped growing, and texts must stay unchanged until the last row is printed.
    for (size_t i = 0; i < rows[r].size(); ++i) rows[r][i].text = texts[r][i].c_str();
    const int32_t result =
        zolt_printer_print_columns(printer, rows[r].data(), static_cast<uint32_t>(rows[r].size()), &options);
    // Whether a row fits is found out only by this call, unlike the cell counts checked above.
    // When row 3 is refused here, rows 1 and 2 have already been sent.
    if (result == PRT_ERR_PARAM) {
      return usage_error("columns: row " + std::to_string(r + 1) +
                         " does not fit: the widths add up to more than the line, a cell is narrower than one "
                         "character of its size, or the text is not valid UTF-8");
    }
    // The first failure ends the command, and the rows after it are not sent.
    if (!report("columns", result)) return false;
  }
  return true;
}

}  // namespace

// A const object at namespace scope is private to its file by default; extern makes it visible to
// the table of commands. The last two members keep their defaults, so the command needs a printer
// and its ROW arguments have no rule of their own.
extern const command_entry columns_command = {
    "columns", 1, 1000,
    {"--font-b", "--bold"},
    {{"--widths", valid_widths, "widths separated by commas: 0.6 a fraction of the line, 12 columns, * the rest"},
     {"--align", valid_alignments, "left, centre or right for each cell, separated by commas"},
     size_rule},
    "  columns ROW...        prints each ROW (cells separated by |, UTF-8) in columns, every cell\n"
    "                        word-wrapped in its width: columns \"Flat white|2|7.00\" --widths 0.6,0.1,0.3\n"
    "      --widths W,W,...  per cell: 0.6 a fraction of the line, 12 columns, * the rest (default: even)\n"
    "      --align A,A,...   per cell: left, centre or right (default left)\n"
    "      --font-b   --bold   --size WxH (1 to 8 each)\n",
    run_columns,
};

}  // namespace zolt::print
