// Bar codes (GS w, GS h, GS H, GS k) and the 2D symbol functions of GS ( k.
//
// No maintained encoder builds the obsolete QR model 1: a model 1 request is built as model 2, as
// many current printers do, and the listing says so.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "vprinter/handlers.h"
#include "vprinter/qr_symbol.h"

namespace zolt::vprinter {

namespace {

// Bar code types come in two numberings, 0-6 and 65-73, and the second alone reaches CODE93 and
// CODE128. Type 69 reads second[4], CODE39, the same symbology as type 4. Anything outside both
// ranges gives "?" and never indexes a table.
const char *bar_code_name(int type) {
  static const char *const first[] = {"UPC-A", "UPC-E", "EAN13", "EAN8", "CODE39", "ITF", "CODABAR"};
  static const char *const second[] = {"UPC-A", "UPC-E", "EAN13", "EAN8", "CODE39",
                                       "ITF",   "CODABAR", "CODE93", "CODE128"};
  if (type >= 0 && type <= 6) return first[type];
  if (type >= 65 && type <= 73) return second[type - 65];
  return "?";
}

// Types up to 6 carry text closed by a 00 byte, so the data starts at byte 3 and the size less 4
// drops the three header bytes and the 00. With 1D 6B 04 41 42 00 that leaves 6 - 4 = 2 bytes, 41
// 42. Higher types have a count at byte 3 and data from byte 4. The command must be at least 4
// bytes long, or the unsigned subtraction wraps.
std::span<const uint8_t> bar_code_data(const command_view &cmd) {
  if (cmd.at(2) <= 6) return cmd.data.subspan(3, cmd.data.size() - 4);  // ends with 00
  return cmd.data.subspan(4);
}

// True for empty data as well, so callers that need a minimum length test it themselves.
bool all_of(std::span<const uint8_t> data, const char *allowed) {
  // Zero is refused before strchr sees it, because strchr finds the terminator of the allowed
  // string and would accept a 00 byte.
  return std::all_of(data.begin(), data.end(),
                     [allowed](uint8_t b) { return b != 0 && std::strchr(allowed, b) != nullptr; });
}

bool digits(std::span<const uint8_t> data) { return all_of(data, "0123456789"); }

bool length_among(size_t n, std::initializer_list<size_t> lengths) {
  return std::find(lengths.begin(), lengths.end(), n) != lengths.end();
}

// Why the printer would print nothing for this data, or an empty text.
std::string bar_code_problem(int type, std::span<const uint8_t> data) {
  const size_t n = data.size();
  // Folds both numberings into one, so 67 and 2 both reach the EAN13 case.
  switch (type >= 65 ? type - 65 : type) {
    case 0:
      // For the UPC and EAN types the data may come with or without its check digit, which is why
      // two lengths pass here: 11 digits without it, 12 with it. Whether a given check digit is
      // right is left to bar_code_content.
      return digits(data) && length_among(n, {11, 12}) ? "" : "UPC-A takes 11 or 12 digits";
    case 1:
      // 11 and 12 digits are the UPC-A form of the number, 6 to 8 the short form. The two forms
      // have their check digits compared in different ways in bar_code_content.
      return digits(data) && length_among(n, {6, 7, 8, 11, 12}) ? "" : "UPC-E takes 6 to 8, 11 or 12 digits";
    case 2:
      return digits(data) && length_among(n, {12, 13}) ? "" : "EAN13 takes 12 or 13 digits";
    case 3:
      return digits(data) && length_among(n, {7, 8}) ? "" : "EAN8 takes 7 or 8 digits";
    case 4:
      return all_of(data, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./") ? "" : "CODE39 takes 0-9, A-Z, space and $%*+-./";
    case 5:
      // ITF draws digits in interleaved pairs, so an odd count has no symbol. The lower bound is
      // needed because zero is even and digits() accepts empty data.
      return digits(data) && n >= 2 && n % 2 == 0 ? "" : "ITF takes an even number of digits";
    case 6:
      // Two bytes are the least because a CODABAR symbol has a start and a stop character.
      return all_of(data, "0123456789ABCDabcd$+-./:") && n >= 2 ? "" : "CODABAR takes 0-9, A-D and $+-./:";
    case 7:
      return std::all_of(data.begin(), data.end(), [](uint8_t b) { return b < 0x80; }) ? "" : "CODE93 takes bytes 00-7F";
    case 8:
      // The length test stands first so that data[0] and data[1] are read only when they exist.
      if (n < 2 || data[0] != '{' || (data[1] != 'A' && data[1] != 'B' && data[1] != 'C')) {
        return "CODE128 data begins with a code set ({A, {B or {C)";
      }
      return std::all_of(data.begin(), data.end(), [](uint8_t b) { return b < 0x80; }) ? "" : "CODE128 takes bytes 00-7F";
    default:
      return "unknown symbology";
  }
}

// The GS1 check digit of the digits before the last (weights 3 and 1 from the right).
int gs1_check_digit(std::span<const uint8_t> digits_before) {
  int sum = 0;
  for (size_t i = 0; i < digits_before.size(); ++i) {
    // Walks from the right end, so the digit next to the check digit has weight 3 whatever the
    // length; this lets one function serve 7, 11 and 12 digits. The subtraction of '0' needs ASCII
    // digits, which callers test beforehand.
    const int digit = digits_before[digits_before.size() - 1 - i] - '0';
    sum += digit * (i % 2 == 0 ? 3 : 1);
  }
  // The outer remainder turns 10 into 0. For 1234567 the sum is 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60,
  // so 10 - 0 = 10 becomes check digit 0.
  return (10 - sum % 10) % 10;
}

// UPC-E's eight digits (number system, six, check) as the UPC-A digits they stand for, without the
// check digit.
std::string upc_e_expanded(std::span<const uint8_t> d) {
  // Leaves out the number system at d[0] and the check digit at d[7]. The caller must pass at
  // least seven digits.
  const std::string six(d.begin() + 1, d.begin() + 7);
  std::string body;
  // The last of the six digits says where the zeros were taken out. 123450 becomes 1200000345,
  // 123453 becomes 1230000045 and 123456 becomes 1234500006. Each branch must give ten digits,
  // since the weights in gs1_check_digit depend on position.
  switch (six[5]) {
    case '0': case '1': case '2': body = six.substr(0, 2) + six[5] + "0000" + six.substr(2, 3); break;
    case '3': body = six.substr(0, 3) + "00000" + six.substr(3, 2); break;
    case '4': body = six.substr(0, 4) + "00000" + six[4]; break;
    default: body = six.substr(0, 5) + "0000" + six[5]; break;
  }
  // Ten digits and the number system make the eleven that gs1_check_digit expects: 01234565 gives
  // 01234500006.
  return static_cast<char>(d[0]) + body;
}

// What is wrong in a bar code the printer prints from this data ("would print, but wrong"): a check
// digit that is not the right one (scanners refuse the symbol), a CODE128 function character where
// its code set has none. Empty when nothing is.
std::string bar_code_content(int type, std::span<const uint8_t> data) {
  const int kind = type >= 65 ? type - 65 : type;
  const size_t n = data.size();
  // Only the lengths that include a check digit are compared. In a shorter form there is none in
  // the data to be wrong. A 12-digit UPC-E is in UPC-A form and is checked as it stands, without
  // expansion.
  const bool full = (kind == 0 && n == 12) || (kind == 2 && n == 13) || (kind == 3 && n == 8) || (kind == 1 && n == 12);
  if (full && digits(data)) {
    const int given = data[n - 1] - '0';
    const int right = gs1_check_digit(data.first(n - 1));
    if (given != right) {
      return std::string(bar_code_name(type)) + " check digit " + std::to_string(given) + " where " +
             std::to_string(right) + " is right: scanners refuse it";
    }
  }
  // The check digit of a short UPC-E is that of the UPC-A number it stands for, so the digits are
  // expanded first. For 01234565 the expansion 01234500006 has the weighted sum 45 and the check
  // digit 5, which matches. Number systems other than 0 and 1 are not compared.
  if (kind == 1 && n == 8 && digits(data) && (data[0] == '0' || data[0] == '1')) {
    const std::string expanded = upc_e_expanded(data);
    // The span only looks into expanded, which has to stay alive and unchanged until the digit is
    // worked out.
    const int right = gs1_check_digit(std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(expanded.data()), expanded.size()));
    if (data[7] - '0' != right) {
      return "UPC-E check digit " + std::to_string(data[7] - '0') + " where " + std::to_string(right) +
             " is right: scanners refuse it";
    }
  }
  if (kind == 8) {
    // The code set selected last, 0 until the first selection. Function characters are judged
    // against it as the data is read in order.
    char set = 0;
    // Stopping one byte early leaves a byte after each brace to read, so a lone brace at the end
    // is passed over.
    for (size_t i = 0; i + 1 < n; ++i) {
      if (data[i] != '{') continue;
      // Steps over the second byte of the pair too. In "{{", a literal brace, the second brace
      // therefore does not start a pair of its own.
      const uint8_t what = data[++i];
      if (what == 'A' || what == 'B' || what == 'C') set = static_cast<char>(what);
      // Code set C has FNC1 but not FNC2, FNC3, FNC4 or the shift, so {1 passes. In the data {C{2
      // the second pair leaves i at 3, and i - 1 reports its brace at byte 2, counted from zero.
      if (set == 'C' && (what == '2' || what == '3' || what == '4' || what == 'S')) {
        return std::string("CODE128 {") + static_cast<char>(what) + " at byte " + std::to_string(i - 1) +
               ": code set C has no such character";
      }
    }
  }
  return {};
}

const char *qr_level_name(int level) {
  static const char *const names[] = {"L", "M", "Q", "H"};
  // Takes the level as 0-3, not the 48-51 of the command. The clamp keeps a number outside the
  // range within the table.
  return names[std::clamp(level, 0, 3)];
}

// The QR symbol the printer would print now from its stored data.
// The symbol the stored data makes; `built`: with its matrix (what a listing or a size request asks).
void current_qr(qr_symbol &symbol, const printer_state &state, bool built = true) {
  const symbol_settings &s = state.symbols;
  symbol.model_requested = s.qr_model;
  symbol.model_built = 2;
  symbol.module_size = s.qr_module_size;
  symbol.error_correction = s.qr_error_correction;
  // Without stored data only the settings and the problem text are written, and no matrix is asked
  // for.
  if (!s.qr_data) {
    symbol.problem = "no data stored";
    return;
  }
  symbol.data.assign(s.qr_data->begin(), s.qr_data->end());
  // Leaves version, modules, dark and problem unset by this call, so a caller that passes false
  // must not read them as the result of a build.
  if (!built) return;
  qr_matrix matrix = build_qr(symbol.data, s.qr_error_correction);
  symbol.version = matrix.version;
  symbol.modules = matrix.modules;
  symbol.dark = std::move(matrix.dark);
  symbol.problem = std::move(matrix.problem);
}

std::string qr_summary(const qr_symbol &symbol) {
  // Zero modules mark a symbol without a matrix, and the problem text then gives the reason. Call
  // this only after current_qr was asked to build.
  if (symbol.modules == 0) return "cannot be built: " + symbol.problem;
  // The side of the symbol itself, with no quiet zone added: 21 modules of 3 dots make 63.
  const int dots = symbol.modules * symbol.module_size;
  std::string text = "version " + std::to_string(symbol.version) + ", " + std::to_string(symbol.modules) + " x " +
                     std::to_string(symbol.modules) + " modules, " + std::to_string(dots) + " x " +
                     std::to_string(dots) + " dots, error correction " + qr_level_name(symbol.error_correction);
  if (symbol.model_requested == 1) text += ", model 1 built as model 2";
  return text;
}

}  // namespace

void on_bar_width(command_context &c) {
  // Only remembered here. on_bar_code copies the width into each bar code, so the setting lasts
  // until the next GS w and leaves bar codes already made as they are.
  c.state.symbols.bar_module_width = c.cmd.at(2);
  // The text is built only when a listing is wanted; the state above must change in either case.
  if (c.describing) c.description = "bar code module width " + std::to_string(c.cmd.at(2));
}

void on_bar_height(command_context &c) {
  c.state.symbols.bar_height = c.cmd.at(2);
  if (c.describing) c.description = "bar code height " + std::to_string(c.cmd.at(2));
}

void on_hri_font(command_context &c) {
  const int n = c.cmd.at(2);
  // 97 and up must be tested first: 97 - 97 = 0 is font A, while 97 % 48 = 1 would give font B.
  // Below that, 1 and 49 both give 1.
  const int font = n >= 97 ? n - 97 : n % 48;
  c.state.symbols.hri_font = font;
  c.description = std::string("bar code text in font ") + static_cast<char>('A' + font);
  if (font > 1) c.add("not drawn: printed in font A");
}

void on_hri_position(command_context &c) {
  static const char *const names[] = {"none", "above", "below", "above and below"};
  // Accepts the number as a value or as an ASCII digit: 2 and 50 both give 2, "below". The result
  // indexes the four names, so the parameter has to be 0-3 or 48-51.
  c.state.symbols.hri_position = c.cmd.at(2) % 48;
  if (c.describing) c.description = std::string("bar code text ") + names[c.state.symbols.hri_position];
}

std::string check_bar_code(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // A terminated command with nothing before its 00, such as 1D 6B 04 00, has 4 - 4 = 0 data bytes
  // and is refused here. An empty return means there is no objection.
  if (bar_code_data(cmd).empty()) return "no bar code data";
  return {};
}

void on_bar_code(command_context &c) {
  const std::span<const uint8_t> data = bar_code_data(c.cmd);
  bar_code &code = c.output.reuse<bar_code>();
  code.type = c.cmd.at(2);
  code.data.assign(data.begin(), data.end());
  // The settings are copied at this moment, so a later GS w, GS h or GS H affects only the bar
  // codes that follow.
  code.module_width = c.state.symbols.bar_module_width;
  code.height = c.state.symbols.bar_height;
  code.hri_position = c.state.symbols.hri_position;
  code.hri_font = c.state.symbols.hri_font;
  // Set on each call, to an empty text when the data is printable, and kept in the output along
  // with the data.
  code.problem = bar_code_problem(code.type, data);
  if (c.describing) c.description = std::string(bar_code_name(code.type)) + " " + quote_bytes(data);
  // Two degrees of trouble: with a problem nothing prints, while wrong content prints a symbol
  // that is noted as wrong. bar_code_content is asked only after bar_code_problem found nothing,
  // so it works on data of a valid form. The notes are made whether or not a listing is wanted.
  if (!code.problem.empty()) {
    if (c.describing) c.add("not printable: " + code.problem);
    c.note(problem_kind::content, code.problem + ": nothing prints");
  } else if (std::string wrong = bar_code_content(code.type, data); !wrong.empty()) {
    c.note(problem_kind::content, std::move(wrong));
  }
}

void on_pdf417_columns(command_context &c) {
  // In GS ( k the bytes 0-2 are the command, 3-4 the length, 5 the symbol type and 6 the function,
  // so the first parameter is byte 7.
  c.state.symbols.pdf_columns = c.cmd.at(7);
  c.description = "PDF417 columns " + (c.cmd.at(7) == 0 ? std::string("automatic") : std::to_string(c.cmd.at(7)));
}

void on_pdf417_rows(command_context &c) {
  // Zero is kept as it is and means automatic, as it does for the columns.
  c.state.symbols.pdf_rows = c.cmd.at(7);
  c.description = "PDF417 rows " + (c.cmd.at(7) == 0 ? std::string("automatic") : std::to_string(c.cmd.at(7)));
}

void on_pdf417_module_width(command_context &c) {
  c.state.symbols.pdf_module_width = c.cmd.at(7);
  c.description = "PDF417 module width " + std::to_string(c.cmd.at(7));
}

void on_pdf417_row_height(command_context &c) {
  c.state.symbols.pdf_row_height = c.cmd.at(7);
  c.description = "PDF417 row height " + std::to_string(c.cmd.at(7));
}

std::string check_pdf417_error_correction(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // What byte 8 means depends on the mode in byte 7. Mode 48 takes a level written as an ASCII
  // digit, 48-56 for 0-8; mode 49 takes a ratio as a plain number in steps of 10 percent.
  const int n = cmd.at(8);
  if (cmd.at(7) == 48 && (n < 48 || n > 56)) return "level " + std::to_string(n) + " out of range (accepted 48-56)";
  if (cmd.at(7) == 49 && (n < 1 || n > 40)) return "ratio " + std::to_string(n) + " out of range (accepted 1-40)";
  return {};
}

void on_pdf417_error_correction(command_context &c) {
  c.state.symbols.pdf_error_mode = c.cmd.at(7);
  // The value is kept raw, unlike the QR level, which has 48 taken off. 50 under mode 48 is level
  // 2, and 15 under mode 49 is 150%, so a reader of this field needs pdf_error_mode as well.
  c.state.symbols.pdf_error_value = c.cmd.at(8);
  c.description = c.cmd.at(7) == 48 ? "PDF417 error correction level " + std::to_string(c.cmd.at(8) - 48)
                                    : "PDF417 error correction ratio " + std::to_string(c.cmd.at(8) * 10) + "%";
}

void on_pdf417_options(command_context &c) {
  c.state.symbols.pdf_truncated = c.cmd.at(7) == 1;
  c.description = c.cmd.at(7) == 1 ? "PDF417 truncated" : "PDF417 standard";
}

void on_pdf417_store(command_context &c) {
  // Byte 7 is a fixed parameter of the store function, so the data begins at byte 8.
  const std::span<const uint8_t> data = c.cmd.from(8);
  // Replaces whatever was stored before; data is not appended across commands.
  c.state.symbols.pdf_data = bytes(data.begin(), data.end());
  c.description = "PDF417 store " + std::to_string(data.size()) + " bytes " + quote_bytes(data);
}

void on_pdf417_print(command_context &c) {
  const symbol_settings &s = c.state.symbols;
  c.description = "PDF417 print";
  if (!s.pdf_data) {
    c.add("no data stored");
    return;
  }
  pdf417_symbol symbol;
  // A copy, so the stored data stays in the state and a second print command gives the same symbol
  // again.
  symbol.data = *s.pdf_data;
  symbol.columns = s.pdf_columns;
  symbol.rows = s.pdf_rows;
  symbol.module_width = s.pdf_module_width;
  symbol.row_height = s.pdf_row_height;
  symbol.error_correction_mode = s.pdf_error_mode;
  symbol.error_correction_value = s.pdf_error_value;
  symbol.truncated = s.pdf_truncated;
  // Has to come before the emit, which moves the symbol and its data away.
  c.add(std::to_string(symbol.data.size()) + " bytes");
  c.emit(std::move(symbol));
}

// Nothing is sent back and no state changes, so a host that waits for the size gets no answer.
void on_pdf417_size(command_context &c) { c.description = "PDF417 size request (not answered: no PDF417 encoder)"; }

void on_qr_model(command_context &c) {
  // The parameter is an ASCII digit: 49 becomes 1 and 50 becomes 2. qr_summary compares the result
  // with 1 to say that the model was replaced.
  c.state.symbols.qr_model = c.cmd.at(7) - 48;
  c.description = c.cmd.at(7) == 49 ? "QR model 1 (built as model 2)" : "QR model 2";
}

void on_qr_module_size(command_context &c) {
  c.state.symbols.qr_module_size = c.cmd.at(7);
  if (c.describing) c.description = "QR module size " + std::to_string(c.cmd.at(7)) + (c.cmd.at(7) == 1 ? " dot" : " dots");
}

void on_qr_error_correction(command_context &c) {
  // 48-51 become 0-3, the numbering that qr_level_name and build_qr are given: 50 is 2, level Q.
  c.state.symbols.qr_error_correction = c.cmd.at(7) - 48;
  if (c.describing) c.description = std::string("QR error correction ") + qr_level_name(c.cmd.at(7) - 48);
}

void on_qr_store(command_context &c) {
  const std::span<const uint8_t> data = c.cmd.from(8);
  // The room of the data before is kept for the next.
  std::optional<bytes> &stored = c.state.symbols.qr_data;
  if (!stored) stored.emplace();
  stored->assign(data.begin(), data.end());
  if (c.describing) c.description = "QR store " + std::to_string(data.size()) + " bytes " + quote_bytes(data);
}

// Data that does not fit version 40 as bytes may still fit in its segments: such a symbol is built
// to know.
bool may_not_fit(const printer_state &state) {
  const symbol_settings &s = state.symbols;
  // Zero from qr_version_for_bytes means no version holds the data as bytes. That is not final:
  // 5000 digits are more than the 2953 bytes of version 40 at level L, yet they fit as numeric
  // data. The test for stored data must come first, as it guards the dereference.
  return s.qr_data && qr_version_for_bytes(s.qr_data->size(), s.qr_error_correction) == 0;
}

void on_qr_print(command_context &c) {
  qr_symbol &symbol = c.output.reuse<qr_symbol>();
  // Building the matrix is the costly part, so it is done only for a listing or when the data
  // might not fit. Otherwise the bytes are known to fit and no content problem can be missed.
  current_qr(symbol, c.state, c.describing || may_not_fit(c.state));
  // The summary reads modules and version, which are filled only when the matrix was built;
  // describing guarantees that.
  c.description = c.describing ? "QR print: " + qr_summary(symbol) : "QR print";
  // The data test keeps the "no data stored" case out of this note. The problem text separates a
  // failed build from one that current_qr was told to skip.
  if (!symbol.data.empty() && symbol.modules == 0 && !symbol.problem.empty()) {
    c.note(problem_kind::content, "the QR code's " + std::to_string(symbol.data.size()) +
                                      " bytes do not fit version 40 at error correction " +
                                      qr_level_name(symbol.error_correction) + ": nothing prints");
  }
}

// Answered as "76", width digits, 1F, height digits, 1F, '0' (printable) or '1' (not), 00.
void on_qr_size(command_context &c) {
  // A local symbol, not one from the output, because a size request must print nothing. It is
  // built by default, since the size is only known from the matrix.
  qr_symbol symbol;
  current_qr(symbol, c.state);
  const int dots = symbol.modules * symbol.module_size;
  // In page mode the limit is the width of the print area, otherwise the whole paper width.
  const int room = c.state.page_mode ? c.state.page.area.width : c.state.paper_width;
  // A symbol that could not be built has 0 dots, which would fit any width, so the module count is
  // tested too. The reply then says size 0 and not printable.
  const bool printable = symbol.modules > 0 && dots <= room;
  // A symbol of 25 modules at 4 dots gives 76, 100, 1F, 100, 1F, 0 when at least 100 dots are
  // free.
  std::string reply = "76" + std::to_string(dots) + "\x1F" + std::to_string(dots) + "\x1F" + (printable ? "0" : "1");
  c.description = "QR size request: " + qr_summary(symbol);
  // Said only of a symbol that exists; a failed build is already explained by qr_summary.
  if (symbol.modules > 0 && !printable) c.add("wider than the " + std::to_string(room) + " dots of the print area");
  bytes answer(reply.begin(), reply.end());
  // Added to the bytes by hand, because a 00 within a string literal would end the text there.
  answer.push_back(0x00);
  c.reply(std::move(answer));
}

// ---- MaxiCode, GS1 DataBar, Composite, Aztec: settings, stores and prints -----------------------

namespace {

std::string stored_text(const char *symbol, std::span<const uint8_t> data) {
  return std::string(symbol) + " store " + std::to_string(data.size()) + (data.size() == 1 ? " byte " : " bytes ") +
         quote_bytes(data);
}

// Prints what is stored, or says that nothing is.
void print_stored(command_context &c, const char *symbol, const std::optional<bytes> &data, other_symbol printed) {
  // Assigns the description, so callers add their own details after this call; anything added
  // earlier would be lost.
  c.description = std::string(symbol) + " print";
  // Stored but empty data counts as nothing stored. In both cases nothing is emitted, and callers
  // can see that from an empty output.
  if (!data || data->empty()) {
    c.add("no data stored");
    return;
  }
  // The caller fills in the settings and this adds a copy of the data, so the store can be printed
  // again.
  printed.data = *data;
  c.emit(std::move(printed));
}

const char *databar_name(int type) {
  // Types other than 72 and 73 are all named Expanded Stacked.
  return type == 72 ? "Stacked" : type == 73 ? "Stacked Omnidirectional" : "Expanded Stacked";
}

const char *composite_linear_name(int type) {
  static const char *const names[] = {"EAN-8", "EAN-13", "UPC-A", "UPC-E (6 digits)", "UPC-E (11 digits)",
                                      "GS1 DataBar Omnidirectional", "GS1 DataBar Truncated", "GS1 DataBar Stacked",
                                      "GS1 DataBar Stacked Omnidirectional", "GS1 DataBar Limited",
                                      "GS1 DataBar Expanded", "GS1 DataBar Expanded Stacked", "GS1-128"};
  // The table starts at type 65, so 70 reads names[5], GS1 DataBar Omnidirectional, and 77 the
  // last entry, GS1-128.
  return type >= 65 && type <= 77 ? names[type - 65] : "?";
}

}  // namespace

void on_maxicode_mode(command_context &c) {
  // Stored as a number: the ASCII digit 50 becomes mode 2.
  c.state.symbols.maxi_mode = c.cmd.at(7) - 48;
  c.description = "MaxiCode mode " + std::to_string(c.state.symbols.maxi_mode);
}

void on_maxicode_store(command_context &c) {
  const std::span<const uint8_t> data = c.cmd.from(8);
  c.state.symbols.maxi_data = bytes(data.begin(), data.end());
  c.description = stored_text("MaxiCode", data);
}

void on_maxicode_print(command_context &c) {
  other_symbol symbol;
  symbol.what = other_symbol::kind::maxicode;
  symbol.mode = c.state.symbols.maxi_mode;
  print_stored(c, "MaxiCode", c.state.symbols.maxi_data, std::move(symbol));
  // The mode is listed only if print_stored emitted a symbol, not after "no data stored".
  if (!c.output.empty()) c.add("mode " + std::to_string(c.state.symbols.maxi_mode));
}

void on_databar_module_width(command_context &c) {
  c.state.symbols.databar_module_width = c.cmd.at(7);
  c.description = "GS1 DataBar module width " + std::to_string(c.cmd.at(7));
}

void on_databar_max_width(command_context &c) {
  // A two-byte parameter, as a width in dots can exceed 255. Zero means automatic.
  c.state.symbols.databar_max_width = static_cast<int>(c.cmd.u16(7));
  c.description = "GS1 DataBar Expanded Stacked width " +
                  (c.state.symbols.databar_max_width == 0 ? std::string("automatic")
                                                          : "at most " + std::to_string(c.state.symbols.databar_max_width) + " dots");
}

void on_databar_store(command_context &c) {
  // Data starts one byte later than in the other stores because byte 8 holds the DataBar type.
  const std::span<const uint8_t> data = c.cmd.from(9);
  // The print command does not carry the type, so it is kept beside the data and both are replaced
  // together.
  c.state.symbols.databar_type = c.cmd.at(8);
  c.state.symbols.databar_data = bytes(data.begin(), data.end());
  // The temporary string lives until the end of this statement, and stored_text copies the name
  // before then, so the pointer from c_str() stays valid for the call.
  c.description = stored_text((std::string("GS1 DataBar ") + databar_name(c.cmd.at(8))).c_str(), data);
}

void on_databar_print(command_context &c) {
  const symbol_settings &s = c.state.symbols;
  other_symbol symbol;
  symbol.what = other_symbol::kind::databar;
  symbol.type = s.databar_type;
  symbol.module_size = s.databar_module_width;
  symbol.max_width = s.databar_max_width;
  print_stored(c, "GS1 DataBar", s.databar_data, std::move(symbol));
  if (!c.output.empty()) c.add(databar_name(s.databar_type));
}

void on_composite_module_width(command_context &c) {
  c.state.symbols.composite_module_width = c.cmd.at(7);
  c.description = "Composite module width " + std::to_string(c.cmd.at(7));
}

void on_composite_max_width(command_context &c) {
  c.state.symbols.composite_max_width = static_cast<int>(c.cmd.u16(7));
  c.description = "Composite Expanded Stacked width " +
                  (c.state.symbols.composite_max_width == 0 ? std::string("automatic")
                                                            : "at most " + std::to_string(c.state.symbols.composite_max_width) + " dots");
}

void on_composite_hri_font(command_context &c) {
  const int n = c.cmd.at(7);
  // The same mapping as in on_hri_font: 97 must not reach the remainder, which would make it font
  // B.
  c.state.symbols.composite_hri_font = n >= 97 ? n - 97 : n % 48;
  c.description = std::string("Composite text in font ") + (c.state.symbols.composite_hri_font == 1 ? "B" : "A");
}

std::string check_composite_store(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // Byte 8 selects the component, 48 for linear and 49 for 2D, and byte 9 gives its type. Only the
  // 2D type is checked here.
  if (cmd.at(8) == 49 && cmd.at(9) != 65 && cmd.at(9) != 66) {
    return "2D component type " + std::to_string(cmd.at(9)) + " out of range (accepted 65-66)";
  }
  return {};
}

void on_composite_store(command_context &c) {
  // Bytes 7 to 9 are the fixed parameter, the component and its type, so the data begins at byte
  // 10.
  const std::span<const uint8_t> data = c.cmd.from(10);
  symbol_settings &s = c.state.symbols;
  // Each command stores one component and leaves the other untouched. A composite therefore takes
  // two stores, in either order, and one half can be replaced alone.
  if (c.cmd.at(8) == 48) {
    s.composite_linear_type = c.cmd.at(9);
    s.composite_linear = bytes(data.begin(), data.end());
    c.description = stored_text((std::string("Composite linear component ") + composite_linear_name(c.cmd.at(9))).c_str(), data);
  } else {
    s.composite_2d_type = c.cmd.at(9);
    s.composite_2d = bytes(data.begin(), data.end());
    c.description = stored_text(c.cmd.at(9) == 66 ? "Composite 2D component CC-C" : "Composite 2D component", data);
  }
}

void on_composite_print(command_context &c) {
  const symbol_settings &s = c.state.symbols;
  c.description = "Composite print";
  // Both halves are required. When both are missing, only the linear one is named.
  if (!s.composite_linear || !s.composite_2d) {
    c.add(!s.composite_linear ? "no linear component stored" : "no 2D component stored");
    return;
  }
  other_symbol symbol;
  symbol.what = other_symbol::kind::composite;
  // A composite uses the shared fields in its own way: type is the linear component's type and
  // mode the 2D component's, while linear and data hold their bytes.
  symbol.type = s.composite_linear_type;
  symbol.mode = s.composite_2d_type;
  symbol.linear = *s.composite_linear;
  symbol.data = *s.composite_2d;
  symbol.module_size = s.composite_module_width;
  symbol.max_width = s.composite_max_width;
  c.add(composite_linear_name(s.composite_linear_type));
  c.emit(std::move(symbol));
}

std::string check_aztec_mode(const command_view &cmd, const printer_setup &setup) {
  (void)setup;
  // Both 1 and 49 mean compact. A compact Aztec symbol has at most 4 layers, and 0 stays allowed
  // as automatic.
  const bool compact = cmd.at(7) % 48 == 1;
  if (compact && cmd.at(8) > 4) return "layers " + std::to_string(cmd.at(8)) + " out of range for a compact symbol (accepted 0-4)";
  return {};
}

void on_aztec_mode(command_context &c) {
  symbol_settings &s = c.state.symbols;
  s.aztec_compact = c.cmd.at(7) % 48 == 1;
  // Compactness and layers come in one command and are stored together, so the limit checked in
  // check_aztec_mode holds for the pair.
  s.aztec_layers = c.cmd.at(8);
  c.description = std::string("Aztec ") + (s.aztec_compact ? "compact" : "full range") + ", layers " +
                  (s.aztec_layers == 0 ? std::string("automatic") : std::to_string(s.aztec_layers));
}

void on_aztec_module_size(command_context &c) {
  c.state.symbols.aztec_module_size = c.cmd.at(7);
  c.description = "Aztec module size " + std::to_string(c.cmd.at(7)) + " dots";
}

void on_aztec_error_correction(command_context &c) {
  c.state.symbols.aztec_error_correction = c.cmd.at(7);
  c.description = "Aztec error correction " + std::to_string(c.cmd.at(7)) + " %";
}

void on_aztec_store(command_context &c) {
  const std::span<const uint8_t> data = c.cmd.from(8);
  c.state.symbols.aztec_data = bytes(data.begin(), data.end());
  c.description = stored_text("Aztec", data);
}

void on_aztec_print(command_context &c) {
  const symbol_settings &s = c.state.symbols;
  other_symbol symbol;
  symbol.what = other_symbol::kind::aztec;
  // For Aztec the shared mode field holds 1 for compact and 0 for full range.
  symbol.mode = s.aztec_compact ? 1 : 0;
  symbol.layers = s.aztec_layers;
  symbol.module_size = s.aztec_module_size;
  symbol.error_correction = s.aztec_error_correction;
  print_stored(c, "Aztec", s.aztec_data, std::move(symbol));
}

void on_symbol_size(command_context &c) {
  static const char *const names[] = {"MaxiCode", "GS1 DataBar", "Composite", "Aztec"};
  // Byte 5 is the symbol type: 0x32 is MaxiCode and 0x35 Aztec, so subtracting 0x32 gives the
  // index. The clamp keeps other values within the four names.
  c.description = std::string(names[std::clamp(c.cmd.at(5) - 0x32, 0, 3)]) +
                  " size request (not answered: the virtual printer measures only QR codes)";
}

}  // namespace zolt::vprinter
