// The helper record: creation, destruction, the model setting and the command-class word.
#include <cstring>

#include "foundation/capabilities.h"
#include "foundation/catalogue.h"
#include "foundation/result_flow.h"
#include "helper/helper_internal.h"
#include "platform/memory.h"

namespace {

constexpr uint32_t initial_capacity = 256;
constexpr uint32_t label_models[] = {0x9601, 0x9602};

// Clears the pointer after freeing, so a second call does nothing and check_page_mode_support
// reads the missing record as no page mode.
void release_capabilities(zolt_helper *helper) noexcept {
  if (helper->capabilities != nullptr) {
    model_capabilities_free(helper->capabilities);
    helper->capabilities = nullptr;
  }
}

void copy_model_name(zolt_helper *helper, const char *name) noexcept {
  // Copied with a bound of 255 bytes including the terminator.
  std::strncpy(helper->model_name, name, 254);
  // strncpy writes no terminator when the name has 254 or more bytes. A shorter name is
  // zero-padded, which wipes the rest of a longer earlier one.
  helper->model_name[254] = '\0';
}

}  // namespace

extern "C" {

int32_t zolt_helper_set_model_id(zolt_helper *helper, uint32_t model_id) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  helper->model_id = model_id;
  const model_entry *row = model_find_by_id(model_id);
  if (row == nullptr) {
    // An id without a row is no error: the helper then accepts no command.
    copy_model_name(helper, "DEMO");
    helper->command_class = 0;
    release_capabilities(helper);
    return PRT_OK;
  }
  copy_model_name(helper, row->model_name);
  // The id goes into the upper 16 bits with the row's flags ORed in: 0x1102 gives 0x11020000 |
  // flags. The page-mode print area generator shifts the id back out to choose its form.
  helper->command_class = (model_id << 16) | row->class_flags;
  // The old record goes first, so changing the model does not leak it. If creating the new one
  // fails, the id, name and class already belong to the new model.
  release_capabilities(helper);
  return model_capabilities_create(model_id, &helper->capabilities);
}

zolt_helper *zolt_helper_creator(uint32_t model_id, uint8_t *buffer, uint32_t capacity) noexcept {
  auto *helper = static_cast<zolt_helper *>(zolt_mem_alloc_zeroed(sizeof(zolt_helper)));
  if (helper == nullptr) return nullptr;
  helper->buffer = buffer;
  // A NULL buffer gets capacity 0 whatever the caller passed. owns_buffer stays 0 from the zeroed
  // allocation, so destroy leaves a caller's buffer alone.
  helper->capacity = buffer != nullptr ? capacity : 0;
  // Without memory for the capability record the helper simply has none.
  (void)zolt_helper_set_model_id(helper, model_id);
  return helper;
}

int32_t zolt_helper_creator2(zolt_helper **out, uint32_t model_id) noexcept {
  if (out == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  // Until release() below, this owner frees the block on an early return; the helper's own pointer
  // to it is just a copy.
  zolt::owned<uint8_t> buffer(static_cast<uint8_t *>(zolt_mem_alloc_zeroed(initial_capacity)));
  if (!buffer) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  zolt::owned<zolt_helper> helper(static_cast<zolt_helper *>(zolt_mem_alloc_zeroed(sizeof(zolt_helper))));
  if (!helper) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  helper->owns_buffer = 1;
  helper->buffer = buffer.get();
  helper->capacity = initial_capacity;
  const int32_t result = zolt_helper_set_model_id(helper.get(), model_id);
  if (result != PRT_OK) return result;  // nothing was kept: both blocks are released
  buffer.release();
  *out = helper.release();
  return PRT_OK;
}

int32_t zolt_helper_destroy(zolt_helper *helper) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  release_capabilities(helper);
  if (helper->owns_buffer != 0) zolt_mem_release(helper->buffer);
  zolt_mem_release(helper);
  return PRT_OK;
}

int32_t zolt_helper_set_command_class(zolt_helper *helper, uint32_t value) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  // The value's low byte, sign-extended: 0x80 and above set every bit from 7 to 31.
  const auto widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value & 0xFFu)));
  helper->command_class = (helper->command_class & 0x0000FFF0u) | widened;
  return PRT_OK;
}

// Switches the class rather than asking about it: a nonzero low byte of label selects label
// commands, zero selects receipt commands, so 0x100 counts as zero. Models other than 0x9601 and
// 0x9602 are refused with the class unchanged.
int32_t zolt_helper_is_print_label(zolt_helper *helper, uint32_t label) noexcept {
  if (helper == nullptr) return ZOLT_FAIL(PRT_ERR_HANDLE);
  bool label_model = false;
  for (uint32_t id : label_models) label_model = label_model || helper->model_id == id;
  if (!label_model) return ZOLT_FAIL(PRT_ERR_MODEL_TYPE);
  if ((label & 0xFFu) != 0) {
    helper->command_class = (helper->command_class & ~CMD_CLASS_RECEIPT) | CMD_CLASS_LABEL;
  } else {
    helper->command_class = (helper->command_class & ~CMD_CLASS_LABEL) | CMD_CLASS_RECEIPT;
  }
  return PRT_OK;
}

}  // extern "C"
