// The helper's buffer: growth, reservation, raw appends and the data-size operations.
#include <cstring>

#include "foundation/result_flow.h"
#include "helper/helper_internal.h"
#include "platform/memory.h"

namespace {
constexpr uint64_t growth_step = 128;
}

extern "C" {

// Rounds n up to whole steps: 1 and 128 both add 128, 129 adds 256. The 64-bit sum cannot wrap,
// which lets the caller compare it with UINT32_MAX. The helper must not be null.
uint64_t zolt_helper_grown_capacity(const zolt_helper *helper, uint32_t n) noexcept {
  return uint64_t{helper->capacity} + (uint64_t{n} + growth_step - 1) / growth_step * growth_step;
}

// Does not look at owns_buffer; the callers here test it first, because a caller's buffer must not
// be resized.
int32_t zolt_helper_grow(zolt_helper *helper, uint32_t n) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (n == 0) return PRT_OK;
  const uint64_t new_capacity = zolt_helper_grown_capacity(helper, n);
  const uint64_t step = new_capacity - helper->capacity;
  if (new_capacity > UINT32_MAX) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);  // capacity is a 32-bit count
  auto *grown = static_cast<uint8_t *>(zolt_mem_resize(helper->buffer, static_cast<size_t>(new_capacity)));
  if (grown == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  // Zeroes just the added bytes, and must run while capacity still holds the old size.
  std::memset(grown + helper->capacity, 0, static_cast<size_t>(step));
  helper->buffer = grown;
  helper->capacity = static_cast<uint32_t>(new_capacity);
  return PRT_OK;
}

// PRT_OK does not promise room: a caller's buffer is left as it is. Growth is by n, not by the
// shortfall, so 100 free bytes and n = 200 add 256.
int32_t zolt_helper_reserve(zolt_helper *helper, uint32_t n) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (helper->owns_buffer == 0) return PRT_OK;
  if (helper->capacity - helper->data_length >= n) return PRT_OK;
  return zolt_helper_grow(helper, n);
}

int32_t zolt_helper_get_data_size(const zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  return static_cast<int32_t>(helper->data_length);
}

int32_t zolt_helper_reset_data_size(zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  // The old bytes stay in the buffer; zolt_helper_clear_data also zeroes the full capacity.
  helper->data_length = 0;
  return 0;
}

int32_t zolt_helper_clear_data(zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  helper->data_length = 0;
  if (helper->buffer != nullptr) std::memset(helper->buffer, 0, helper->capacity);
  return PRT_OK;
}

int32_t zolt_helper_add_binary_data(zolt_helper *helper, const uint8_t *data, uint32_t offset,
                                    uint32_t length) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  if (length == 0) return PRT_OK;
  if (data == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  // Relies on data_length never exceeding capacity, as the unsigned difference would otherwise
  // wrap to a huge room.
  const uint32_t room = helper->capacity - helper->data_length;
  if (room < length) {
    if (helper->owns_buffer == 0) return ZOLT_FAIL(PRT_ERR_BUFFER);
    // Grows by the shortfall alone: 100 bytes free and 300 to add ask for 200, which adds 256.
    const int32_t grown = zolt_helper_grow(helper, length - room);
    if (grown != PRT_OK) return grown;
  }
  std::memcpy(helper->buffer + helper->data_length, data + offset, length);
  helper->data_length += length;
  return PRT_OK;
}

}  // extern "C"
