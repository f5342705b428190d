// Text, bar-code, symbol and code-page entry points with fuzzed arguments on a caller's buffer of
// fuzzed size (with a guard zone behind it), checked against the same call on a growable buffer:
//   - nothing before the entry length and nothing past the capacity is ever written;
//   - a success appends exactly what the growable buffer got, and leaves the free room as it was;
//   - a failure is the growable call's failure or PRT_ERR_BUFFER, and leaves the length as it was
//     with the free room untouched or zeroed by the rollback (the generic symbol form may keep its
//     one alignment command, the code pages the commands that fitted);
//   - with room for the growable call's bytes and one more the call succeeds; with less room than
//     its bytes it fails with PRT_ERR_BUFFER.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "zolt/zolt_helper.h"

namespace {

using bytes = std::vector<uint8_t>;

constexpr uint8_t marker = 0xA5;
constexpr size_t guard = 64;
// Receipt, page-mode model with the text line feed, the board without a QR model function, a label
// printer (no receipt set) and a model without a catalogue row.
constexpr uint32_t models[] = {0x1001, 0x1102, 0x1562, 0x3001, 0x1004};

enum operation : uint8_t { text, text2, bar_code, code_page, qr_code, pdf417, symbol, symbol2, operation_count };

struct call {
  uint8_t op;
  uint32_t a[8];
  const uint8_t *data;
  uint32_t length;
};

int32_t run(zolt_helper *helper, const call &c) {
  const auto text_data = reinterpret_cast<const char *>(c.data);
  switch (c.op) {
    case text: return zolt_helper_add_text(helper, text_data, c.length, c.a[0], c.a[1], c.a[2]);
    case text2: return zolt_helper_add_text2(helper, text_data, c.length);
    case bar_code:
      return zolt_helper_add_bar_code(helper, static_cast<int32_t>(c.a[0]), c.data, c.length, c.a[1], c.a[2], c.a[3],
                                      c.a[4]);
    case code_page: return zolt_helper_set_characterset(helper, static_cast<int32_t>(c.a[0]));
    case qr_code: return zolt_helper_add_qr_code(helper, c.a[0], c.a[1], c.a[2], c.a[3], c.data, c.length);
    case pdf417:
      return zolt_helper_add_pdf417_symbol(helper, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.data,
                                           c.length);
    case symbol:
      return zolt_helper_add_symbol(helper, static_cast<int32_t>(c.a[0]), c.data, c.length, c.a[1], c.a[2], c.a[3],
                                    c.a[4]);
    default:
      return zolt_helper_add_symbol2(helper, static_cast<int32_t>(c.a[0]), c.data, c.length, c.a[1], c.a[2]);
  }
}

// Mostly valid values, so that the calls get past their argument tests; sometimes anything.
uint32_t argument(zolt::fuzz::reader &in, std::initializer_list<uint32_t> good) {
  const uint8_t pick = in.u8();
  if (pick >= 0xF0) return in.u32();
  return *(good.begin() + pick % good.size());
}

call make_call(zolt::fuzz::reader &in) {
  call c{};
  c.op = in.u8() % operation_count;
  switch (c.op) {
    case text:
      c.a[0] = argument(in, {0, 1, 2, 48, 49, 50, 3});
      c.a[1] = argument(in, {0, 1, 2, 4, 8, 16, 0x1F, 0x20});
      c.a[2] = argument(in, {0, 0x11, 0x77, 0x08, 0x80});
      break;
    case bar_code:
      c.a[0] = argument(in, {0, 4, 6, 65, 69, 72, 73, 101, 103, 104, 7, 100});
      c.a[1] = argument(in, {1, 2, 6, 0, 7});
      c.a[2] = argument(in, {1, 80, 255, 0});
      c.a[3] = argument(in, {0, 1, 2, 48, 51});
      c.a[4] = argument(in, {0, 1, 2, 3, 48, 51, 4});
      break;
    case code_page: c.a[0] = argument(in, {437, 850, 852, 1252, 936, 0}); break;
    case qr_code:
      c.a[0] = argument(in, {49, 50, 48});
      c.a[1] = argument(in, {1, 6, 16, 0, 17});
      c.a[2] = argument(in, {48, 49, 51, 52});
      c.a[3] = argument(in, {0, 1, 2, 3});
      break;
    case pdf417:
      c.a[0] = argument(in, {0, 30, 31});
      c.a[1] = argument(in, {0, 3, 90, 2});
      c.a[2] = argument(in, {2, 3, 8, 1});
      c.a[3] = argument(in, {2, 8, 9});
      c.a[4] = argument(in, {48, 49, 50});
      c.a[5] = argument(in, {48, 56, 1, 40, 57});
      c.a[6] = argument(in, {0, 1, 2});
      break;
    case symbol:
      c.a[0] = argument(in, {101, 102, 103, 104, 105});
      c.a[1] = argument(in, {48, 49, 56, 57});
      c.a[2] = argument(in, {2, 4, 8, 16, 1});
      c.a[3] = argument(in, {2, 4, 8, 0});
      c.a[4] = argument(in, {0, 1, 2, 3});
      break;
    case symbol2:
      c.a[0] = argument(in, {101, 103, 104, 105});
      c.a[1] = argument(in, {2, 4, 8, 16, 1});
      c.a[2] = argument(in, {2, 4, 8, 0});
      break;
    default: break;
  }
  return c;
}

bytes appended(const zolt_helper *helper, uint32_t from) {
  return bytes(helper->buffer + from, helper->buffer + (helper->data_length > from ? helper->data_length : from));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
  zolt::fuzz::reader in(input, size);
  const uint32_t model = models[in.u8() % (sizeof models / sizeof models[0])];
  const bool page_mode = in.flag();
  const uint32_t capacity = in.u16() % 700;
  const uint32_t entry = capacity == 0 ? 0 : in.u16() % (capacity + 1);
  call c = make_call(in);
  // The data in a block of exactly its length, so that a read beyond it is seen.
  const bytes data(in.rest(), in.rest() + (in.rest_size() > 600 ? 600 : in.rest_size()));
  std::vector<uint8_t> block(data);
  c.data = block.empty() ? nullptr : block.data();
  c.length = static_cast<uint32_t>(block.size());

  // The caller's buffer: `entry` bytes of earlier commands, then marked room, then the guard zone.
  std::vector<uint8_t> backing(capacity + guard, marker);
  for (uint32_t i = 0; i < entry; ++i) backing[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::vector<uint8_t> backing_before = backing;
  zolt_helper *caller = zolt_helper_creator(model, backing.data(), capacity);
  if (caller == nullptr) return 0;
  caller->data_length = entry;
  caller->page_mode = page_mode ? 1 : 0;

  zolt_helper *growable = nullptr;
  FUZZ_CHECK(zolt_helper_creator2(&growable, model) == PRT_OK);
  growable->page_mode = page_mode ? 1 : 0;
  if (entry > 0) FUZZ_CHECK(zolt_helper_add_binary_data(growable, backing_before.data(), 0, entry) == PRT_OK);

  const int32_t expected = run(growable, c);
  const bytes want = appended(growable, entry);
  const int32_t result = run(caller, c);
  const bytes got = appended(caller, entry);

  FUZZ_CHECK(caller->buffer == backing.data() && caller->capacity == capacity);
  FUZZ_CHECK(caller->data_length <= capacity);
  FUZZ_CHECK(std::memcmp(backing.data(), backing_before.data(), entry) == 0);
  for (size_t i = capacity; i < backing.size(); ++i) FUZZ_CHECK(backing[i] == marker);
  const uint32_t room = capacity - entry;

  if (result == PRT_OK) {
    FUZZ_CHECK(expected == PRT_OK);
    FUZZ_CHECK(got == want);
    for (uint32_t i = caller->data_length; i < capacity; ++i) FUZZ_CHECK(backing[i] == marker);
  } else {
    FUZZ_CHECK(result == PRT_ERR_BUFFER || result == expected);
    if (c.op == code_page) {
      // The commands that fitted stay: a prefix of whole commands.
      FUZZ_CHECK(got.size() == 0 || got.size() == 2 || got.size() == 5);
      FUZZ_CHECK(got.size() <= want.size() && std::equal(got.begin(), got.end(), want.begin()));
    } else if (c.op == symbol && !page_mode) {
      FUZZ_CHECK(got.empty() || (got.size() == 3 && got[0] == 0x1B && got[1] == 0x61));
    } else {
      FUZZ_CHECK(got.empty());
    }
    for (uint32_t i = caller->data_length; i < capacity; ++i) FUZZ_CHECK(backing[i] == marker || backing[i] == 0);
  }
  if (expected == PRT_OK && room > want.size()) FUZZ_CHECK(result == PRT_OK);
  if (expected == PRT_OK && room < want.size()) FUZZ_CHECK(result == PRT_ERR_BUFFER);

  zolt_helper_destroy(caller);
  zolt_helper_destroy(growable);
  return 0;
}
