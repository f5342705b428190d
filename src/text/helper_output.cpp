/*
 * Gives the encoder two outputs that differ in what happens when room runs out: a helper's buffer
 * grows if the helper owns it, and a counted block goes on without storage.
 */
#include "text/helper_output.h"

#include "helper/command.h"

#include <algorithm>

namespace zolt::text {
namespace {

int32_t helper_room(void *context, byte_output &out, size_t needed) noexcept {
  auto *helper = static_cast<zolt_helper *>(context);
  if (helper->owns_buffer == 0) return ZOLT_FAIL(PRT_ERR_BUFFER);
  helper->data_length = static_cast<uint32_t>(out.length());
  // Asks for at least half the capacity, so small writes seldom grow it: at 1000 bytes, a need of
  // 10 asks for 500.
  ZOLT_TRY(zolt::ensure_room(helper, std::max<uint64_t>(needed, helper->capacity / 2)));
  out.rebind(helper->buffer, helper->capacity);
  return PRT_OK;
}

// Reports success so that encoding continues; overflowed records that the block was too small.
int32_t count_the_rest(void *context, byte_output &out, size_t) noexcept {
  static_cast<counted_block *>(context)->overflowed = true;
  out.rebind(nullptr, 0);
  return PRT_OK;
}

}  // namespace

byte_output helper_output(zolt_helper *helper) noexcept {
  return byte_output(helper->buffer, helper->capacity, helper->data_length, helper_room, helper);
}

counted_block::counted_block(uint8_t *data, uint32_t size) noexcept : out(data, size, 0, count_the_rest, this) {}

}  // namespace zolt::text
