/*
 * Prepares a helper's buffer for an append and undoes one: two functions grow an owned buffer
 * through zolt_helper_grow, and the rollback zeroes and drops uncommitted bytes.
 */
#include "helper/command.h"

#include "helper/helper_internal.h"

namespace zolt {

int32_t ensure_headroom(zolt_helper *helper) noexcept {
  if (helper->owns_buffer == 0 || helper->capacity - helper->data_length >= wrapper_headroom) return PRT_OK;
  return zolt_helper_grow(helper, wrapper_headroom);
}

int32_t ensure_room(zolt_helper *helper, uint64_t needed) noexcept {
  if (helper->owns_buffer == 0) return PRT_OK;
  const uint64_t room = uint64_t{helper->capacity} - helper->data_length;
  if (room >= needed) return PRT_OK;
  // With 10 bytes free and 200 needed the shortfall is 190, which zolt_helper_grow rounds up to
  // 256.
  const uint64_t shortfall = needed - room;
  if (shortfall > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  return zolt_helper_grow(helper, static_cast<uint32_t>(shortfall));
}

void rollback_point::restore() noexcept {
  if (helper_->data_length > position_) {
    std::memset(helper_->buffer + position_, 0, helper_->data_length - position_);
    helper_->data_length = position_;
  }
}

}  // namespace zolt
