// memory:NAME: a port in memory that records what is written and serves scripted replies and
// faults (the functions of zolt_io_memory.h). All devices share one lock.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "allocation.h"
#include "clock.h"
#include "port_object.h"
#include "zolt/zolt_io_memory.h"

namespace zolt::io {

namespace {

// Callers script a named device through the extern "C" functions, and ports reach the same device
// through the memory_kind table; with_device makes it on first use, so either side may come first.
// A write appends to the device's record, raises its write count and starts the delays of the
// replies that waited for that count. A receive sleeps on devices_changed until the first reply is
// due or its timeout ends. The name holds one reference to the device and each port another, so a
// removed device lives on until its last port is released. Functions ending in _locked expect
// devices_lock to be held.
constexpr int64_t not_ready = -1;

// One scripted reply, allocated as a single block with its bytes so that one io_release frees
// both. It leaves the list when served reaches length.
struct reply_piece {
  reply_piece *next;
  // Compared with the device's write count since the last reset, not with the writes made after
  // the piece was added.
  uint32_t after_writes;
  uint32_t delay_ms;
  int64_t ready_at;  // monotonic ns, or not_ready until its write has happened
  uint32_t length;
  uint32_t served;
  // The piece's bytes follow the header in the same block.
  uint8_t *bytes() noexcept { return reinterpret_cast<uint8_t *>(this + 1); }
};

struct memory_device {
  memory_device *next;  // in the list of named devices
  char name[name_max + 1];
  uint32_t references;  // the name's, plus one per port
  uint8_t *written;
  uint32_t written_length;
  uint32_t written_capacity;
  reply_piece *replies;
  // Each write lowers it by one and the write that brings it to 0 fails: with 3, two writes pass
  // and the third fails. It then stays at 0, so one arming gives one failure.
  uint32_t fail_write_in;  // countdown, 0: disarmed
  int32_t fail_write_code;
  uint32_t fail_write_keeps;  // bytes the failing write still records
  uint32_t fail_read_in;
  int32_t fail_read_code;
  int32_t fail_open_code;  // 0: disarmed
  zolt_io_memory_counts counts;
};

// What a port holds. The port's own reference keeps the pointer valid, even after the name was
// removed or taken by a new device.
struct memory_state {
  memory_device *device;
};

std::mutex devices_lock;
// Shared by all devices, so a wake-up may concern another one; a receiver looks at its own device
// again after each wait.
std::condition_variable devices_changed;
memory_device *devices = nullptr;

// Accepts 1 to name_max characters. The scan stops after name_max + 1 bytes, enough to tell a name
// that is too long without reading on to its end.
int32_t check_name(const char *name, size_t *length) noexcept {
  if (name == nullptr || name[0] == '\0') return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  *length = ::strnlen(name, name_max + 1);
  return *length > name_max ? ZOLT_FAIL(PRT_ERR_IO_NAME_TOO_LONG) : PRT_OK;
}

memory_device *find_locked(const char *name, size_t length) noexcept {
  for (memory_device *device = devices; device != nullptr; device = device->next) {
    if (std::strlen(device->name) == length && std::memcmp(device->name, name, length) == 0) return device;
  }
  return nullptr;
}

memory_device *find_or_make_locked(const char *name, size_t length) noexcept {
  if (memory_device *device = find_locked(name, length)) return device;
  auto *device = io_new<memory_device>();
  if (device == nullptr) return nullptr;
  // The copy carries no terminator, so the name relies on io_new handing out zeroed memory;
  // find_locked later runs strlen on it.
  std::memcpy(device->name, name, length);
  device->references = 1;
  device->next = devices;
  devices = device;
  return device;
}

void drop_replies(memory_device *device) noexcept {
  while (device->replies != nullptr) {
    reply_piece *next = device->replies->next;
    io_release(device->replies);
    device->replies = next;
  }
}

// The caller must have unlinked the device before giving up the name's reference, because the last
// reference frees it and the list must not still point there.
void unreference_locked(memory_device *device) noexcept {
  if (--device->references != 0) return;
  drop_replies(device);
  io_release(device->written);
  io_release(device);
}

// Marks the pieces waiting for the write just counted as due after their delays.
void start_waiting_pieces(memory_device *device, int64_t now) noexcept {
  for (reply_piece *piece = device->replies; piece != nullptr; piece = piece->next) {
    // A piece that already has a due time keeps it, so later writes do not push it back.
    if (piece->ready_at == not_ready && piece->after_writes <= device->counts.writes) {
      // Widened before multiplying: 5000 ms is 5000000000 ns, which does not fit in 32 bits.
      piece->ready_at = now + static_cast<int64_t>(piece->delay_ms) * 1000000;
    }
  }
}

// Calls `body` with the named device (made if needed) under the lock.
template <class Body>
int32_t with_device(const char *name, Body &&body) noexcept {
  size_t length = 0;
  const int32_t valid = check_name(name, &length);
  if (valid != PRT_OK) return valid;
  // The lock is held while body runs, so body must not call anything that takes devices_lock
  // again; std::mutex is not recursive.
  std::lock_guard<std::mutex> lock(devices_lock);
  memory_device *device = find_or_make_locked(name, length);
  if (device == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  return body(device);
}

// Serves at most one piece when the first one is due; true when it did.
bool serve_locked(memory_device *device, uint8_t *buffer, uint32_t size, uint32_t *got, int64_t now) noexcept {
  reply_piece *piece = device->replies;
  // Only the head of the list is considered. A later piece that is already due waits behind it,
  // which keeps replies in the order they were added.
  if (piece == nullptr || piece->ready_at == not_ready || piece->ready_at > now) return false;
  const uint32_t left = piece->length - piece->served;
  // A piece larger than the buffer is spread over several reads and never joined with the next
  // one: 5 bytes read with size 3 give 3, then 2.
  const uint32_t n = left < size ? left : size;
  std::memcpy(buffer, piece->bytes() + piece->served, n);
  piece->served += n;
  if (piece->served == piece->length) {
    device->replies = piece->next;
    io_release(piece);
  }
  if (got != nullptr) *got = n;
  return true;
}

// The failure armed by zolt_io_memory_fail_open, or 0. Never blocks.
int32_t memory_open(void *opaque, const timeouts &) noexcept {
  memory_device *device = static_cast<memory_state *>(opaque)->device;
  std::lock_guard<std::mutex> lock(devices_lock);
  // An armed failure is used up by one open and is not counted in opens, so the next attempt
  // succeeds.
  if (device->fail_open_code != 0) {
    const int32_t code = device->fail_open_code;
    device->fail_open_code = 0;
    return code;
  }
  ++device->counts.opens;
  ++device->counts.open_ports;
  return PRT_OK;
}

// What was recorded stays. Never blocks.
void memory_close(void *opaque, const timeouts &) noexcept {
  memory_device *device = static_cast<memory_state *>(opaque)->device;
  std::lock_guard<std::mutex> lock(devices_lock);
  ++device->counts.closes;
  --device->counts.open_ports;
}

// Appends bytes to the record; false (nothing recorded) when it cannot grow.
bool record_locked(memory_device *device, const uint8_t *data, uint32_t count) noexcept {
  // Summed in 64 bits so that a record near the 32-bit limit is refused instead of wrapping
  // around.
  const uint64_t needed = static_cast<uint64_t>(device->written_length) + count;
  if (needed > UINT32_MAX) return false;
  if (needed > device->written_capacity) {
    // Doubling keeps repeated small writes cheap: 200 bytes held plus 100 more need 300, so 256
    // grows to 512.
    uint64_t capacity = device->written_capacity == 0 ? 256 : device->written_capacity;
    while (capacity < needed) capacity *= 2;
    // Doubling 2^31 gives 2^32, one more than the field can hold. The capped value still covers
    // needed, which was checked above.
    if (capacity > UINT32_MAX) capacity = UINT32_MAX;
    auto *grown = static_cast<uint8_t *>(io_resize(device->written, static_cast<size_t>(capacity)));
    if (grown == nullptr) return false;
    device->written = grown;
    device->written_capacity = static_cast<uint32_t>(capacity);
  }
  // An empty write may come with a null data pointer, and the record may not be allocated yet, so
  // memcpy is skipped.
  if (count > 0) std::memcpy(device->written + device->written_length, data, count);
  device->written_length = static_cast<uint32_t>(needed);
  return true;
}

// Records all bytes (copied), or fails as armed, recording only the bytes the failure lets
// through and reporting their count. Never blocks.
int32_t memory_write(void *opaque, const uint8_t *data, uint32_t count, uint32_t *written, const timeouts &) noexcept {
  memory_device *device = static_cast<memory_state *>(opaque)->device;
  std::lock_guard<std::mutex> lock(devices_lock);
  // The failing write is not added to counts.writes and starts no replies, even when some of its
  // bytes are recorded.
  if (device->fail_write_in != 0 && --device->fail_write_in == 0) {
    const uint32_t kept = device->fail_write_keeps < count ? device->fail_write_keeps : count;
    if (kept > 0 && record_locked(device, data, kept)) *written = kept;
    return device->fail_write_code;
  }
  if (!record_locked(device, data, count)) return ZOLT_FAIL(PRT_ERR_IO_WRITE_FAILED);
  ++device->counts.writes;
  start_waiting_pieces(device, now_ns());
  *written = count;
  // Receivers asleep on a piece that had no due time must wake to work out a new one.
  devices_changed.notify_all();
  return PRT_OK;
}

// Waits up to the timeout for the next reply piece to be due, or fails as armed (consuming
// nothing).
int32_t memory_receive(void *opaque, uint8_t *buffer, uint32_t size, uint32_t *got, uint32_t timeout_ms) noexcept {
  memory_device *device = static_cast<memory_state *>(opaque)->device;
  std::unique_lock<std::mutex> lock(devices_lock);
  ++device->counts.reads;
  // Checked before any waiting, so an armed failure returns at once. The read has been counted
  // already, and the replies stay for the next one.
  if (device->fail_read_in != 0 && --device->fail_read_in == 0) return device->fail_read_code;
  const int64_t deadline = deadline_after_ms(timeout_ms);
  for (;;) {
    const int64_t now = now_ns();
    if (serve_locked(device, buffer, size, got, now)) return PRT_OK;
    if (now >= deadline) return ZOLT_FAIL(PRT_ERR_IO_READ_TIMEOUT);
    int64_t wake = deadline;
    const reply_piece *first = device->replies;
    // Sleeps until the first piece is due or the deadline, whichever is earlier. The list is read
    // again on each pass because it can change while the wait has the lock released. A due time
    // found here is later than now, since serve_locked would have served it otherwise.
    if (first != nullptr && first->ready_at != not_ready && first->ready_at < wake) wake = first->ready_at;
    devices_changed.wait_for(lock, std::chrono::nanoseconds(wake - now));
  }
}

void release_memory(void *opaque, bool open) noexcept {
  auto *state = static_cast<memory_state *>(opaque);
  {
    std::lock_guard<std::mutex> lock(devices_lock);
    memory_device *device = state->device;
    // Destroying an open port lowers open_ports but leaves closes alone, so the counters show that
    // it was never closed.
    if (open) --device->counts.open_ports;
    --device->counts.ports;
    unreference_locked(device);
  }
  io_release(state);
}

const port_kind memory_kind = {
    .open = memory_open,
    .close = memory_close,
    .write = memory_write,
    .receive = memory_receive,
    .release = release_memory,
    .connects = false,
};

}  // namespace

int32_t create_memory_port(description &parsed, zolt_io_port **out) noexcept {
  if (parsed.body.length == 0) return ZOLT_FAIL(PRT_ERR_IO_SETTING);
  if (parsed.body.length > name_max) return ZOLT_FAIL(PRT_ERR_IO_NAME_TOO_LONG);
  timeouts limits{};
  // Options are checked before the device is looked up, so a bad description leaves no new device
  // behind.
  ZOLT_TRY(take_common_options(parsed, memory_kind, &limits));
  char name[name_max + 1] = {};
  copy_text(parsed.body, name, sizeof name);
  auto *state = io_new<memory_state>();
  if (state == nullptr) return ZOLT_FAIL(PRT_ERR_NO_MEMORY);
  const int32_t result = with_device(name, [&](memory_device *device) {
    // Taken under the same lock as the lookup, so the device cannot be removed and freed in
    // between.
    ++device->references;
    ++device->counts.ports;
    state->device = device;
    return PRT_OK;
  });
  if (result != PRT_OK) {
    io_release(state);
    return result;
  }
  // If this fails, make_port calls release_memory, which takes back the reference and the port
  // count added above.
  return make_port(out, memory_kind, state, limits);
}

}  // namespace zolt::io

using namespace zolt::io;

extern "C" {

// Clears the record, replies, armed failures and counters but keeps the record's buffer for reuse.
// The ports and open_ports counts survive because existing ports will still lower them on close
// and release.
int32_t zolt_io_memory_reset(const char *name) noexcept {
  return with_device(name, [](memory_device *device) {
    drop_replies(device);
    device->written_length = 0;
    device->fail_write_in = device->fail_read_in = 0;
    device->fail_open_code = 0;
    const uint32_t ports = device->counts.ports;
    const uint32_t open_ports = device->counts.open_ports;
    device->counts = zolt_io_memory_counts{};
    device->counts.ports = ports;
    device->counts.open_ports = open_ports;
    return PRT_OK;
  });
}

int32_t zolt_io_memory_add_reply(const char *name, const uint8_t *bytes, uint32_t count, uint32_t after_writes,
                                 uint32_t delay_ms) noexcept {
  if (count == 0 || bytes == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);  // an empty piece would read as nothing
  const int32_t result = with_device(name, [&](memory_device *device) {
    auto *piece = static_cast<reply_piece *>(io_alloc_zeroed(sizeof(reply_piece) + count));
    if (piece == nullptr) return static_cast<int32_t>(PRT_ERR_NO_MEMORY);
    piece->after_writes = after_writes;
    piece->delay_ms = delay_ms;
    piece->ready_at = not_ready;
    piece->length = count;
    std::memcpy(piece->bytes(), bytes, count);
    reply_piece **tail = &device->replies;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = piece;
    // The write count may already be reached, as with after_writes 0; the delay then runs from now
    // instead of waiting for another write.
    start_waiting_pieces(device, now_ns());
    return static_cast<int32_t>(PRT_OK);
  });
  devices_changed.notify_all();
  return result;
}

int32_t zolt_io_memory_fail_write(const char *name, uint32_t nth, int32_t code) noexcept {
  return zolt_io_memory_fail_write_partway(name, nth, 0, code);
}

// Replaces any earlier arming; nth 1 means the next write and 0 disarms. With delivered 4, a
// failing write of 10 bytes records and reports 4.
int32_t zolt_io_memory_fail_write_partway(const char *name, uint32_t nth, uint32_t delivered, int32_t code) noexcept {
  return with_device(name, [&](memory_device *device) {
    device->fail_write_in = nth;
    device->fail_write_code = code;
    device->fail_write_keeps = delivered;
    return PRT_OK;
  });
}

int32_t zolt_io_memory_fail_read(const char *name, uint32_t nth, int32_t code) noexcept {
  return with_device(name, [&](memory_device *device) {
    device->fail_read_in = nth;
    device->fail_read_code = code;
    return PRT_OK;
  });
}

int32_t zolt_io_memory_fail_open(const char *name, int32_t code) noexcept {
  return with_device(name, [&](memory_device *device) {
    device->fail_open_code = code;
    return PRT_OK;
  });
}

// Returns the full recorded length even when less was copied, so a caller can ask with size 0
// first: 300 bytes recorded and size 100 copy 100 and return 300. An unknown name gives 0 and
// makes no device.
uint32_t zolt_io_memory_written(const char *name, uint8_t *out, uint32_t size) noexcept {
  size_t length = 0;
  if (check_name(name, &length) != PRT_OK) return 0;
  std::lock_guard<std::mutex> lock(devices_lock);
  const memory_device *device = find_locked(name, length);
  if (device == nullptr) return 0;
  const uint32_t n = device->written_length < size ? device->written_length : size;
  if (n > 0 && out != nullptr) std::memcpy(out, device->written, n);
  return device->written_length;
}

// An unknown name is no error: it yields zero counters and makes no device.
int32_t zolt_io_memory_counters(const char *name, zolt_io_memory_counts *out) noexcept {
  if (out == nullptr) return ZOLT_FAIL(PRT_ERR_PARAM);
  *out = zolt_io_memory_counts{};
  size_t length = 0;
  const int32_t valid = check_name(name, &length);
  if (valid != PRT_OK) return valid;
  std::lock_guard<std::mutex> lock(devices_lock);
  if (const memory_device *device = find_locked(name, length)) *out = device->counts;
  return PRT_OK;
}

// Frees the name at once, and a later use of it makes a fresh device. Ports on the old device go
// on using it. Removing an unknown name succeeds.
int32_t zolt_io_memory_remove(const char *name) noexcept {
  size_t length = 0;
  const int32_t valid = check_name(name, &length);
  if (valid != PRT_OK) return valid;
  std::lock_guard<std::mutex> lock(devices_lock);
  for (memory_device **link = &devices; *link != nullptr; link = &(*link)->next) {
    memory_device *device = *link;
    if (std::strlen(device->name) == length && std::memcmp(device->name, name, length) == 0) {
      *link = device->next;
      unreference_locked(device);
      break;
    }
  }
  return PRT_OK;
}

}  // extern "C"
