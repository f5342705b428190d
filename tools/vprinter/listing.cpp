/*
 * Turns the interpreter's records and diagnostics into lines of text, for a full listing and for a
 * list of the problems alone. Both forms show the offset the same way, and both word a problem
 * through the same helper, so they cannot drift apart. The sinks write one line per event and
 * flush it at once, which lets someone follow the output while a stream is still coming in.
 */
#include "vprinter/listing.h"

#include <cstdio>

#include "vprinter/handlers.h"

namespace zolt::vprinter {

namespace {

constexpr size_t listed_bytes = 16;

// Offset 21 gives "000021"; above 999999 the number just grows wider. A macro is replayed by a
// parser of its own, so its offsets count from the macro's beginning, and the prefix keeps them
// apart from stream offsets.
std::string offset_text(size_t offset, int macro_depth) {
  char text[32];
  std::snprintf(text, sizeof text, "%06zu", offset);
  return macro_depth > 0 ? std::string("macro ") + text : std::string(text);
}

// The class a diagnostic belongs to, before its message.
std::string_view kind_text(problem_kind kind) {
  switch (kind) {
    case problem_kind::foreign: return "not in this printer's command set: ";
    case problem_kind::content: return "would print, but wrong: ";
    default: return "";
  }
}

// A length of 0 marks a note about a command that was taken, so no count follows. The count comes
// from `length`, not from the size of `data`, because the two can differ.
std::string skipped(const diagnostic &found) {
  std::string text(kind_text(found.kind));
  text += found.message;
  if (found.length == 0) return text;
  return text + " (" + std::to_string(found.length) + (found.length == 1 ? " byte" : " bytes") + " skipped)";
}

}  // namespace

std::string listing_line(const command_record &record) {
  std::string line = offset_text(record.offset, record.macro_depth) + "  " + hex_bytes(record.data, listed_bytes) +
                     "  " + std::string(record.name);
  if (!record.description.empty()) line += "  " + record.description;
  if (!record.reply.empty()) line += "  -> " + record.reply;
  return line;
}

std::string listing_line(const diagnostic &found) {
  return offset_text(found.offset, found.macro_depth) + "  " + hex_bytes(found.data, listed_bytes) +
         (found.kind == problem_kind::content ? "  !  " : "  ?  ") + skipped(found);
}

// An empty source leaves out its colon too, so the line then starts with the offset.
std::string diagnostic_line(std::string_view source, const diagnostic &found) {
  std::string line(source);
  if (!line.empty()) line += ":";
  return line + offset_text(found.offset, found.macro_depth) + ": " + skipped(found);
}

void listing_sink::stream_begin(std::string_view source) { out_ << "# " << source << '\n' << std::flush; }
void listing_sink::command(const command_record &record) { out_ << listing_line(record) << '\n' << std::flush; }
void listing_sink::problem(const diagnostic &found) { out_ << listing_line(found) << '\n' << std::flush; }
void listing_sink::stream_end() { out_ << std::flush; }

void diagnostics_sink::problem(const diagnostic &found) { out_ << diagnostic_line(source_, found) << '\n' << std::flush; }

}  // namespace zolt::vprinter
