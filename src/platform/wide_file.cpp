#include "platform/wide_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/code_page.h"

extern "C" std::FILE *zolt_open_wide_path(const zolt_wchar *path) noexcept {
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
  static constexpr char replacement = '?';
  int32_t status = zolt_convert_code_set("UTF-8", zolt_utf16_code_set(), path, units * sizeof(zolt_wchar),
                                         sizeof(zolt_wchar), &replacement, 1, name, sizeof name - 1, &produced);
  if (status != 0) {
    errno = status == E2BIG ? ENAMETOOLONG : status;
    return nullptr;
  }
  name[produced] = '\0';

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
  std::FILE *file = fdopen(fd, "rb");
  if (file == nullptr) {
    const int reason = errno;
    close(fd);
    errno = reason;
  }
  return file;
}
