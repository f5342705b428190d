// null: takes every byte and drops it; nothing ever answers, so reads time out. For dry runs, and
// for measuring the library alone.
#include "port_object.h"

namespace zolt::io {

namespace {

int32_t null_open(void *, const timeouts &) noexcept { return PRT_OK; }

void null_close(void *, const timeouts &) noexcept {}

int32_t null_write(void *, const uint8_t *, uint32_t count, uint32_t *written, const timeouts &) noexcept {
  *written = count;
  return PRT_OK;
}

void null_release(void *, bool) noexcept {}

const port_kind null_kind = {
    .open = null_open,
    .close = null_close,
    .write = null_write,
    .receive = receive_nothing,
    .release = null_release,
    .connects = false,
};

}  // namespace

int32_t create_null_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.length != 0) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  timeouts limits{};
  ZOLT_TRY(take_common_options(parsed, null_kind, &limits));
  return make_port(out, null_kind, nullptr, limits);
}

}  // namespace zolt::io
