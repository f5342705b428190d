#include "platform/wide_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "platform/charset_conversion.h"

namespace {

std::atomic<uint64_t> fault_countdown{0};
std::atomic<int> fault_injected{zolt_file_fault_none};

// One step of the test countdown: true when this open or read is the one to fail.
bool injected_fault(zolt_file_fault kind) noexcept {
  uint64_t left = fault_countdown.load(std::memory_order_relaxed);
  while (left != 0) {
    if (fault_countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      if (left != 1) return false;
      fault_injected.store(kind, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

// A stream over the descriptor whose reads take part in the countdown; the cookie is the descriptor.
int descriptor_of(void *cookie) noexcept { return static_cast<int>(reinterpret_cast<intptr_t>(cookie)); }

ssize_t counted_read(void *cookie, char *buffer, size_t size) noexcept {
  if (injected_fault(zolt_file_fault_read)) {
    errno = EIO;
    return -1;
  }
  return read(descriptor_of(cookie), buffer, size);
}

int counted_seek(void *cookie, off64_t *position, int whence) noexcept {
  const off64_t moved = lseek64(descriptor_of(cookie), *position, whence);
  if (moved < 0) return -1;
  *position = moved;
  return 0;
}

int counted_close(void *cookie) noexcept { return close(descriptor_of(cookie)); }

std::FILE *counted_stream(int fd) noexcept {
  const cookie_io_functions_t functions{counted_read, nullptr, counted_seek, counted_close};
  std::FILE *file = fopencookie(reinterpret_cast<void *>(static_cast<intptr_t>(fd)), "rb", functions);
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace

extern "C" void zolt_file_fail_nth(uint64_t n) noexcept {
  fault_injected.store(zolt_file_fault_none, std::memory_order_relaxed);
  fault_countdown.store(n, std::memory_order_relaxed);
}

extern "C" zolt_file_fault zolt_file_fault_injected() noexcept {
  return static_cast<zolt_file_fault>(fault_injected.load(std::memory_order_relaxed));
}

extern "C" std::FILE *zolt_open_wide_path(const zolt_wchar *path) noexcept {
  return zolt_open_wide_path_buffered(path, nullptr, 0);
}

extern "C" std::FILE *zolt_open_wide_path_buffered(const zolt_wchar *path, char *buffer, size_t size) noexcept {
  if (path == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  size_t units = 0;
  while (path[units] != 0) ++units;
  if (units == 0) {
    errno = ENOENT;
    return nullptr;
  }

  // A name that does not fit PATH_MAX cannot be opened anyway, so no allocation is needed.
  char name[PATH_MAX];
  size_t produced = 0;
  // Exactly or not at all: a lone surrogate turned into a default character could name another,
  // existing file.
  int32_t status = zolt_convert_code_set("UTF-8", zolt_utf16_code_set(), path, units * sizeof(zolt_wchar),
                                         sizeof(zolt_wchar), nullptr, 0, name, sizeof name - 1, &produced);
  if (status != 0) {
    errno = status == E2BIG ? ENAMETOOLONG : status;
    return nullptr;
  }
  name[produced] = '\0';
  return zolt_open_path_buffered(name, buffer, size);
}

extern "C" std::FILE *zolt_open_path_buffered(const char *name, char *buffer, size_t size) noexcept {
  if (name == nullptr || name[0] == '\0') {
    errno = name == nullptr ? EINVAL : ENOENT;
    return nullptr;
  }
  if (injected_fault(zolt_file_fault_open)) {
    errno = EIO;
    return nullptr;
  }
  // O_NONBLOCK keeps a FIFO or device from blocking the open; only regular files are read.
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int reason = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = reason;
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool counted = fault_countdown.load(std::memory_order_relaxed) != 0;
  std::FILE *file = counted ? counted_stream(fd) : fdopen(fd, "rb");
  if (file != nullptr && !counted && buffer != nullptr) std::setvbuf(file, buffer, _IOFBF, size);
  if (file == nullptr) {
    const int reason = errno;
    close(fd);
    errno = reason;
  }
  return file;
}
