// The operations every port shares, around its kind's own logic.
#include "port_object.h"

#include "allocation.h"
#include "clock.h"

namespace zolt::io {

namespace {

// Each public call finds its port_object through object_of, checks the open flag and arguments,
// and then hands over to the kind's own function with the port's state. The three ways of reading
// all end in shared_receive and differ only in the timeout they pass and in how they treat a
// timeout result. make_port ties a kind, its state and its limits to shared_methods, and that
// table's address is also how object_of recognises the library's own ports. No lock is taken here,
// so the open flag has no protection of its own against simultaneous calls.
int32_t shared_open(zolt_io_port *port) noexcept {
  port_object *object = object_of(port);
  if (object == nullptr) return ZOLT_FAIL(PRT_ERR_IO_INVALID_HANDLE);
  if (object->open) return ZOLT_FAIL(PRT_ERR_IO_ALREADY_OPEN);
  const int32_t result = object->kind->open(port->state, object->limits);
  object->open = result == PRT_OK;
  return result;
}

int32_t shared_close(zolt_io_port *port) noexcept {
  port_object *object = object_of(port);
  if (object == nullptr) return ZOLT_FAIL(PRT_ERR_IO_INVALID_HANDLE);
  if (!object->open) return ZOLT_FAIL(PRT_ERR_IO_NOT_OPEN);
  // Cleared before the kind closes, so a later destroy passes open as false and the connection is
  // not dropped twice.
  object->open = false;
  object->kind->close(port->state, object->limits);
  return PRT_OK;
}

int32_t shared_write(zolt_io_port *port, const uint8_t *data, uint32_t, uint32_t count, uint32_t *written) noexcept {
  uint32_t sent = 0;
  if (written != nullptr) *written = 0;
  port_object *object = object_of(port);
  if (object == nullptr) return ZOLT_FAIL(PRT_ERR_IO_INVALID_HANDLE);
  if (!object->open) return ZOLT_FAIL(PRT_ERR_IO_NOT_OPEN);
  if (count > 0 && data == nullptr) return ZOLT_FAIL(PRT_ERR_IO_WRITE_FAILED);
  // The kind gets a local counter, so it can store its count even when the caller passed no
  // written pointer.
  const int32_t result = object->kind->write(port->state, data, count, &sent, object->limits);
  // Reported on failure too, so the caller can tell how much of a partial write went out; capped
  // so it never exceeds count.
  if (written != nullptr) *written = sent < count ? sent : count;
  return result;
}

// Both reads and read_within: a wait of `timeout_ms` for at least one byte.
int32_t shared_receive(zolt_io_port *port, uint8_t *buffer, uint32_t size, uint32_t *got,
                       uint32_t timeout_ms) noexcept {
  uint32_t received = 0;
  if (got != nullptr) *got = 0;
  port_object *object = object_of(port);
  if (object == nullptr) return ZOLT_FAIL(PRT_ERR_IO_INVALID_HANDLE);
  if (!object->open) return ZOLT_FAIL(PRT_ERR_IO_NOT_OPEN);
  // A read for no bytes succeeds without asking the kind, so it neither waits nor uses up a reply.
  if (size == 0) return PRT_OK;
  if (buffer == nullptr) return ZOLT_FAIL(PRT_ERR_IO_READ_FAILED);
  const int32_t result = object->kind->receive(port->state, buffer, size, &received, timeout_ms);
  if (got != nullptr) *got = received < size ? received : size;
  return result;
}

int32_t shared_read(zolt_io_port *port, uint8_t *buffer, uint32_t, uint32_t size, uint32_t *got) noexcept {
  const port_object *object = object_of(port);
  // The 0 for an unrecognised port is only a placeholder; shared_receive rejects that port before
  // using it.
  return shared_receive(port, buffer, size, got, object != nullptr ? object->limits.read_ms : 0);
}

int32_t shared_read_nowait(zolt_io_port *port, uint8_t *buffer, uint32_t, uint32_t size, uint32_t *got) noexcept {
  const int32_t result = shared_receive(port, buffer, size, got, 0);
  // Nothing waiting is a normal answer here: PRT_OK with *got at 0. Other failures pass through.
  return result == PRT_ERR_IO_READ_TIMEOUT ? PRT_OK : result;
}

const zolt_io_methods shared_methods = {
    .open = shared_open,
    .close = shared_close,
    .write = shared_write,
    .read = shared_read,
    .read_nowait = shared_read_nowait,
};

}  // namespace

port_object *object_of(zolt_io_port *port) noexcept {
  // The methods pointer is compared before the cast because another library's port need not have a
  // magic field behind it to read.
  if (port == nullptr || port->methods != &shared_methods) return nullptr;
  auto *object = reinterpret_cast<port_object *>(port);
  return object->magic == port_magic ? object : nullptr;
}

int32_t take_common_options(description &parsed, const port_kind &kind, timeouts *limits) noexcept {
  ZOLT_TRY(take_timeouts(parsed, kind.connects, limits));
  return check_all_taken(parsed);
}

int32_t make_port(zolt_io_port **out, const port_kind &kind, void *state, const timeouts &limits) noexcept {
  auto *object = io_new<port_object>();
  if (object == nullptr) {
    // The state already belongs to this function, so it is released here and callers must not free
    // it after a failure.
    kind.release(state, false);
    return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  }
  object->port.methods = &shared_methods;
  object->port.state = state;
  object->magic = port_magic;
  object->kind = &kind;
  object->limits = limits;
  *out = &object->port;
  return PRT_OK;
}

int32_t receive_nothing(void *, uint8_t *, uint32_t, uint32_t *, uint32_t timeout_ms) noexcept {
  sleep_until(deadline_after_ms(timeout_ms));
  return ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
}

}  // namespace zolt::io

extern "C" int32_t zolt_io_port_read_within(zolt_io_port *port, uint8_t *buffer, uint32_t size, uint32_t *got,
                                            uint32_t timeout_ms) noexcept {
  return zolt::io::shared_receive(port, buffer, size, got, timeout_ms);
}
