// UTF-8 text at the helper level, and the encoder on its own (zolt_text_encode).
#include <algorithm>

#include "helper/command.h"
#include "text/helper_output.h"
#include "text/text_encoder.h"
#include "text/text_format.h"

namespace {

using zolt::text::byte_output;

// Cells are counted in 64 bits but reported in 32; a larger count reads as UINT32_MAX.
uint32_t clamped(uint64_t value) noexcept { return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX)); }

// Called only after a successful encode, so a failed one leaves the caller's earlier counts in
// place.
void report(zolt_text_options *options, const zolt::text::encode_counts &counts) noexcept {
  if (options == nullptr) return;
  options->unshowable = counts.unshowable;
  options->cells = clamped(counts.cells);
}

struct text_format {
  uint32_t alignment;
  uint32_t style;
  uint32_t size;
};

// Without a format only the text is sent: no alignment, style or size before it and no line feed
// after it.
int32_t add_utf8(zolt_helper *helper, const char *text, uint32_t length, const text_format *format,
                 zolt_text_options *options) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (text == nullptr) length = 0;
  if ((helper->command_class & CMD_CLASS_RECEIPT) == 0) return ZOLT_FAIL(PRT_ERR_MODEL_TYPE);
  zolt::text::encoder_setup setup;
  // Bad options fail here, before the rollback point exists and before the helper is touched.
  ZOLT_TRY(zolt::text::make_setup(helper->capabilities, options, setup));

  zolt::rollback_point rollback(helper);
  // Only a first estimate: table switches can make the output longer than the text, and
  // helper_output then grows the buffer if it can.
  ZOLT_TRY(zolt::ensure_room(helper, uint64_t{length} + zolt::text_command_room));
  if (format != nullptr) ZOLT_TRY(zolt::append_text_format(helper, format->alignment, format->style, format->size));

  zolt::text::printer_side side = zolt::text::side_of(helper->text_state);
  zolt::text::encode_counts counts;
  // Created after the format commands, because it starts at the helper's data length as it stands
  // now.
  byte_output out = zolt::text::helper_output(helper);
  const int32_t result = zolt::text::encode(setup, reinterpret_cast<const uint8_t *>(text), length, side, out, counts);
  // The rollback point clears what was written, up to the length the helper knows.
  helper->data_length = static_cast<uint32_t>(out.length());
  ZOLT_TRY(result);
  // Testing the source's last byte is enough, since the encoder passes a line feed through
  // unchanged in every table and mode.
  if (format != nullptr && length > 0 && zolt::needs_page_mode_line_feed(helper, static_cast<uint8_t>(text[length - 1]))) {
    ZOLT_TRY(out.reserve(1));
    out.put(0x0A);
    helper->data_length = static_cast<uint32_t>(out.length());
  }
  // Stored only once nothing but the commit is left, so a failure keeps the state that matches the
  // buffer before this call.
  helper->text_state = zolt::text::state_of(side);
  report(options, counts);
  return rollback.commit();
}

}  // namespace

extern "C" {

int32_t zolt_text_encode(const model_capabilities *capabilities, zolt_text_state *state, const char *text,
                         uint32_t length, zolt_text_options *options, uint8_t *out, uint32_t out_size,
                         uint32_t *out_length) noexcept {
  if (out_length == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  if (text == nullptr) length = 0;
  zolt::text::encoder_setup setup;
  ZOLT_TRY(zolt::text::make_setup(capabilities, options, setup));

  // With no state nothing is known of the printer, so the first character is preceded by a mode
  // and a table command: "A" alone takes 2 + 3 + 1 = 6 bytes.
  zolt::text::printer_side side = state != nullptr ? zolt::text::side_of(*state) : zolt::text::printer_side{};
  zolt::text::encode_counts counts;
  zolt::text::counted_block block(out, out_size);
  ZOLT_TRY(zolt::text::encode(setup, reinterpret_cast<const uint8_t *>(text), length, side, block.out, counts));
  // Reported before the size checks, so the counts are filled in even when the block proves too
  // small.
  report(options, counts);
  if (block.out.length() > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_BUFFER);
  *out_length = static_cast<uint32_t>(block.out.length());
  // The length is already stored, so the caller can repeat the call with a block of that size.
  if (block.overflowed) return ZOLT_FAIL(PRT_ERR_BUFFER);
  // A call that only measures leaves the state alone; the repeat with a real block then starts
  // from the same state and gives the same bytes.
  if (out != nullptr && state != nullptr) *state = zolt::text::state_of(side);
  return PRT_OK;
}

int32_t zolt_helper_add_text_utf8(zolt_helper *helper, const char *text, uint32_t length,
                                  zolt_text_options *options) noexcept {
  return add_utf8(helper, text, length, nullptr, options);
}

int32_t zolt_helper_add_styled_text_utf8(zolt_helper *helper, const char *text, uint32_t length, uint32_t alignment,
                                         uint32_t style, uint32_t size, zolt_text_options *options) noexcept {
  // An empty text still sends these format commands.
  const text_format format{alignment, style, size};
  return add_utf8(helper, text, length, &format, options);
}

int32_t zolt_helper_reset_text_state(zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  // Changes only what the helper remembers; no command is added to its buffer.
  helper->text_state = zolt_text_state{};
  return PRT_OK;
}

}  // extern "C"
