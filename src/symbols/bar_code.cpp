// One-dimensional bar codes (GS k) with their settings; the symbol types go on to the short symbol form.
#include "helper/fixed_command.h"
#include "helper/print_commands.h"
#include "platform/memory.h"
#include "symbols/symbol_room.h"
#include "zolt/zolt_helper.h"

namespace {

constexpr zolt::fixed_command module_width = zolt::command({0x1D, 0x77}, {zolt::byte_in({{1, 6}})});
constexpr zolt::fixed_command bar_height = zolt::command({0x1D, 0x68}, {zolt::byte_in({{1, 255}})});
constexpr zolt::fixed_command hri_position = zolt::command({0x1D, 0x48}, {zolt::byte_in({{0, 3}, {48, 51}})});

constexpr int32_t code128 = 73;
constexpr int32_t first_symbol_type = 101;
constexpr uint32_t counted_data_max = 255;  // n is one byte

bool is_terminated(int32_t type) noexcept { return type >= 0 && type <= 6; }
bool is_counted(int32_t type) noexcept { return type >= 65 && type <= 73; }

// 1D 6B m d1..dk 00 (types 0 to 6) or 1D 6B m n d1..dn (65 to 73): k + 4 bytes either way.
int32_t generate_bar_code(const zolt::command_sink &sink, int32_t type, const uint8_t *data,
                          uint32_t length) noexcept {
  return zolt::generate(
      sink, CMD_CLASS_RECEIPT, uint64_t{length} + 4,
      [&] { return is_terminated(type) || (is_counted(type) && length <= counted_data_max); },
      [&](zolt::command_bytes &out) {
        out.bytes({0x1D, 0x6B}).byte(static_cast<uint32_t>(type));
        if (is_counted(type)) out.byte(length);
        out.data(data, length);
        if (is_terminated(type)) out.byte(0x00);
      });
}

bool is_digit(uint8_t byte) noexcept { return byte >= '0' && byte <= '9'; }

// Code-set-C packing of CODE128 data: a segment runs from one '{' to the next (the first from the
// data's first byte); one whose second byte is 'C' keeps those two bytes and carries its digits in
// pairs, one byte each. An odd count or a non-digit there is refused. With `out` NULL the packed
// length is only counted.
bool pack_code128(const uint8_t *data, uint32_t length, uint8_t *out, uint32_t *packed) noexcept {
  uint32_t written = 0;
  uint32_t start = 0;
  while (start < length) {
    uint32_t end = start + 1;
    while (end < length && data[end] != '{') ++end;
    if (end - start >= 2 && data[start + 1] == 'C') {
      if ((end - start) % 2 != 0) return false;
      if (out != nullptr) {
        out[written] = data[start];
        out[written + 1] = data[start + 1];
      }
      written += 2;
      for (uint32_t i = start + 2; i < end; i += 2) {
        if (!is_digit(data[i]) || !is_digit(data[i + 1])) return false;
        if (out != nullptr) out[written] = static_cast<uint8_t>((data[i] - '0') * 10 + (data[i + 1] - '0'));
        ++written;
      }
    } else {
      for (uint32_t i = start; i < end; ++i) {
        if (out != nullptr) out[written] = data[i];
        ++written;
      }
    }
    start = end;
  }
  *packed = written;
  return true;
}

// The CODE128 data as it is sent, packed into `packed_data` (as long as the data). Data that cannot be
// packed, or that is too long for the counted form once packed, is refused.
int32_t pack_code128_into(const uint8_t *data, uint32_t length, uint8_t *packed_data,
                          uint32_t *packed_length) noexcept {
  if (!pack_code128(data, length, nullptr, packed_length) || *packed_length > counted_data_max) {
    return ZOLT_FAIL(PRT_ERR_PARAM);
  }
  pack_code128(data, length, packed_data, packed_length);
  return PRT_OK;
}

}  // namespace

extern "C" {

int32_t zolt_helper_add_bar_code(zolt_helper *helper, int32_t type, const uint8_t *data, uint32_t length,
                                 uint32_t width, uint32_t height, uint32_t alignment,
                                 uint32_t hri) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (type >= first_symbol_type) {
    // Room for the alignment and the short symbol form after it.
    ZOLT_TRY(zolt::ensure_symbol_room(helper, std::min(length, zolt::symbol_data_max),
                                      zolt::alignment_command_size + zolt::symbol2_commands_size));
    zolt::rollback_point rollback(helper);
    if (helper->page_mode == 0) ZOLT_TRY(zolt::generate_text_align(zolt::sink_of(helper), alignment));
    ZOLT_TRY(zolt_helper_add_symbol2(helper, type, data, length, width, height));
    return rollback.commit();
  }

  if (data == nullptr) length = 0;
  // Counted data beyond 255 bytes has no n; refused before the buffer grows for it. CODE128 is
  // judged by its packed length below.
  if (is_counted(type) && type != code128 && length > counted_data_max) return ZOLT_FAIL(PRT_ERR_PARAM);
  // The temporary buffer is taken before the buffer grows, so that running out of memory for it
  // leaves a growable buffer as it was, capacity included.
  const bool packed = type == code128 && length > 0;
  zolt::owned<uint8_t> packed_data;
  if (packed) {
    packed_data.reset(static_cast<uint8_t *>(zolt_mem_alloc(length)));
    if (!packed_data) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  }
  ZOLT_TRY(zolt::ensure_symbol_room(helper, type == code128 ? std::min(length, counted_data_max) : length,
                                    zolt::wrapper_headroom));
  zolt::rollback_point rollback(helper);
  const zolt::command_sink sink = zolt::sink_of(helper);
  if (helper->page_mode == 0) ZOLT_TRY(zolt::generate_text_align(sink, alignment));

  if (packed) {
    ZOLT_TRY(pack_code128_into(data, length, packed_data.get(), &length));
    data = packed_data.get();
  }
  ZOLT_TRY(zolt::generate_fixed(sink, module_width, static_cast<int32_t>(width)));
  ZOLT_TRY(zolt::generate_fixed(sink, bar_height, static_cast<int32_t>(height)));
  ZOLT_TRY(zolt::generate_fixed(sink, hri_position, static_cast<int32_t>(hri)));
  if (length > 0) ZOLT_TRY(generate_bar_code(sink, type, data, length));
  return rollback.commit();
}

int32_t zolt_helper_set_bar_code_characters_position(zolt_helper *helper, uint32_t hri) noexcept {
  return zolt::add_fixed(helper, hri_position, static_cast<int32_t>(hri));
}

}  // extern "C"
