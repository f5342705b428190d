/*
 * Runs tables of printer commands against their expected bytes and result codes. For each case
 * check_cases first tries models that must refuse the command, then runs it on a growable helper.
 * Only an accepted command that appends bytes goes on to the buffer checks, which rely on that
 * order because they need a non-empty expectation.
 */
#include "command_cases.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "support/stream_record.h"

namespace zolt::test::commands {

using zolt::test::bytes;
using zolt::test::hex;

// The space keeps neighbouring copies apart: "1B 40" twice gives "1B 40 1B 40 ". A count of zero
// gives an empty string.
std::string repeated(const std::string &hex_text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += hex_text + " ";
  return out;
}

namespace {

constexpr uint8_t untouched = 0xEE;

void check_caller_buffers(const command_case &c, const bytes &expected) {
  // A command may ask for more room than it fills, so the larger of the two figures is the exact
  // fit.
  const uint32_t room = std::max<uint32_t>(c.room, static_cast<uint32_t>(expected.size()));
  // The extra byte is a guard: with room 5 the helper is told of 5 bytes and exact[5] must keep
  // its marker.
  std::vector<uint8_t> exact(room + 1, untouched);
  auto fits = zolt::test::caller_helper(c.model, exact.data(), room);
  EXPECT_EQ(c.operation(fits.get()), PRT_OK) << "with exactly the room it asks for";
  EXPECT_EQ(zolt::test::data_of(fits.get()), expected);
  EXPECT_EQ(exact[room], untouched) << "wrote past the caller's buffer";

  std::vector<uint8_t> short_by_one(room, untouched);
  // Room is at least 1 here, since empty expectations are skipped, so the subtraction cannot wrap.
  auto tight = zolt::test::caller_helper(c.model, short_by_one.data(), room - 1);
  EXPECT_EQ(c.operation(tight.get()), PRT_ERR_BUFFER) << "with one byte too few";
  EXPECT_EQ(tight->data_length, 0u);
  EXPECT_TRUE(std::all_of(short_by_one.begin(), short_by_one.end(), [](uint8_t b) { return b == untouched; }));
}

void check_headroom(const command_case &c, const bytes &expected) {
  auto helper = zolt::test::growable_helper(c.model);
  const uint32_t capacity = helper->capacity;
  // Moves the fill mark without writing data, so only the bytes from here on are compared.
  helper->data_length = capacity - 31;
  ASSERT_EQ(c.operation(helper.get()), PRT_OK);
  EXPECT_EQ(helper->capacity, capacity + 128) << "31 bytes free: one 128-byte step";
  EXPECT_EQ(bytes(helper->buffer + capacity - 31, helper->buffer + helper->data_length), expected);

  auto roomy = zolt::test::growable_helper(c.model);
  roomy->data_length = capacity - 32;
  ASSERT_EQ(c.operation(roomy.get()), PRT_OK);
  EXPECT_EQ(roomy->capacity, capacity) << "32 bytes free: no growth";
}

}  // namespace

// Every command of these tables belongs to the receipt set: a label-only model and a model without a
// catalogue row (class word 0) refuse it before anything else and append nothing. A page-mode command
// is refused for the missing page mode first, as a receipt model without page mode refuses it.
void check_without_receipt_set(const command_case &c) {
  // Used as a probe: its answer tells a page-mode command from the rest and so picks the refusal
  // expected below.
  auto without_page_mode = zolt::test::growable_helper(0x1011);
  const int32_t refusal = c.operation(without_page_mode.get()) == PRT_ERR_UNSUPPORTED_PRINTER
                              ? PRT_ERR_UNSUPPORTED_PRINTER
                              : PRT_ERR_MODEL_TYPE;
  for (uint32_t model : {0x3001u, 0x1004u}) {
    auto other = zolt::test::growable_helper(model);
    EXPECT_EQ(c.operation(other.get()), refusal) << "model " << model;
    EXPECT_EQ(other->data_length, 0u) << "model " << model;
  }
}

void check_cases(const std::vector<command_case> &cases) {
  for (const command_case &c : cases) {
    SCOPED_TRACE(c.name);
    check_without_receipt_set(c);
    auto helper = zolt::test::growable_helper(c.model);
    EXPECT_EQ(c.operation(helper.get()), c.result);
    if (c.result != PRT_OK) {
      EXPECT_EQ(helper->data_length, 0u) << "a refused command appends nothing";
      continue;
    }
    EXPECT_STREAM(helper.get(), c.bytes);
    const bytes expected = hex(c.bytes);
    if (expected.empty()) continue;
    check_caller_buffers(c, expected);
    // A command needing more than 32 bytes would have to grow even with 32 free, so the no-growth
    // check does not apply to it.
    if (std::max<size_t>(c.room, expected.size()) <= 32) check_headroom(c, expected);
  }
}

}  // namespace zolt::test::commands
