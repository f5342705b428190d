// File layout, numbers little-endian: the magic "zolt-vprinter-nv 1\n"; the 1024 bytes of user NV
// memory; a 32-bit count of NV graphics, each kc1, kc2 (1 byte each), width, height (2 bytes each),
// layout (1 byte: 0 rows, 1 columns), a 32-bit dot count and the dots; a 32-bit count of NV bit
// images, each width, height (2 bytes each), layout (1 byte), a 32-bit dot count and the dots.
#include "vprinter/nv_state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vprinter/output_file.h"

namespace zolt::vprinter {

namespace {

constexpr std::string_view magic = "zolt-vprinter-nv 1\n";
// The largest file the stores can give (both NV capacities, with room for the headers).
constexpr size_t file_limit = 4 * printer_memory::nv_graphics_capacity;

// Carries on after a short write from the first unsent byte and repeats a write that a signal
// interrupted. On false, errno tells the caller why.
bool write_all(int fd, const bytes &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is supplied for the message built from it.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Walks through the loaded bytes from front to back. It keeps a reference to the data and hands
// out spans into it, so the data must outlive both and must not be resized meanwhile.
class reader {
 public:
  explicit reader(const bytes &data) : data_(data) {}
  bool take(size_t n, std::span<const uint8_t> &out) {
    // at_ stays at or below the size, so this subtraction cannot wrap, whereas at_ + n could for a
    // huge n. A refused take moves nothing.
    if (data_.size() - at_ < n) return false;
    out = std::span<const uint8_t>(data_.data() + at_, n);
    at_ += n;
    return true;
  }
  // Starts at the last byte, the most significant one: the bytes 2C 01 give 0x01, then 0x012C,
  // which is 300. The width must be 4 or less to fit the value.
  bool number(int width, uint32_t &value) {
    std::span<const uint8_t> raw;
    if (!take(static_cast<size_t>(width), raw)) return false;
    value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | raw[static_cast<size_t>(i)];
    return true;
  }
  bool done() const { return at_ == data_.size(); }

 private:
  const bytes &data_;
  size_t at_ = 0;
};

// Lowest byte first, the inverse of reader::number: 300 in width 2 becomes 2C 01. Bits above the
// width are dropped.
void put(bytes &out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Each row, or each column, is padded to whole bytes. For 10 by 3 dots, rows need 2 * 3 = 6 bytes
// and columns need 1 * 10 = 10.
size_t dots_needed(uint32_t width, uint32_t height, dot_layout layout) {
  return layout == dot_layout::rows ? (width + 7) / 8 * size_t{height} : (height + 7) / 8 * size_t{width};
}

// Reads the part that both kinds of graphic share, the dot count and the dots. It sets out on
// success alone.
bool read_graphic(reader &in, uint32_t width, uint32_t height, dot_layout layout, std::shared_ptr<const stored_graphic> &out) {
  uint32_t count = 0;
  std::span<const uint8_t> dots;
  // With sides of at most 8192, the dots come to 1024 * 8192 bytes at most, which fits the 32-bit
  // count.
  if (width < 1 || height < 1 || width > 8192 || height > 8192) return false;
  // The count must match the size exactly, and take proves that the bytes are there before
  // anything is allocated for them.
  if (!in.number(4, count) || count != dots_needed(width, height, layout) || !in.take(count, dots)) return false;
  auto graphic = std::make_shared<stored_graphic>();
  graphic->width = static_cast<int>(width);
  graphic->height = static_cast<int>(height);
  graphic->layout = layout;
  graphic->dots.assign(dots.begin(), dots.end());
  out = std::move(graphic);
  return true;
}

}  // namespace

bool load_nv_state(const std::string &path, printer_memory &memory, std::string &problem) {
  bool missing = false;
  const int fd = open_regular_file(path, file_limit, missing, problem);
  // For a missing file this returns true with memory as it was, though problem has been filled in,
  // so callers must go by the result.
  if (fd < 0) return missing;
  // The extra byte shows when the file has grown past the limit since its size was checked at
  // opening.
  bytes data(file_limit + 1);
  size_t have = 0;
  while (have < data.size()) {
    const ssize_t n = ::read(fd, data.data() + have, data.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message is built before the close, which may change errno.
      problem = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  ::close(fd);
  if (have > file_limit) {
    problem = path + ": larger than " + std::to_string(file_limit) + " bytes";
    return false;
  }
  // Cuts off the unused tail, which would otherwise count as unread data in in.done().
  data.resize(have);
  reader in(data);
  // Everything is parsed into this copy first, so a fault found late in the file leaves the
  // caller's memory as it was.
  printer_memory loaded;
  std::span<const uint8_t> raw;
  uint32_t count = 0;
  const auto damaged = [&]() {
    problem = path + ": not a virtual printer state file, or damaged";
    return false;
  };
  if (!in.take(magic.size(), raw) || std::memcmp(raw.data(), magic.data(), magic.size()) != 0) return damaged();
  if (!in.take(printer_memory::user_nv_size, raw)) return damaged();
  std::copy(raw.begin(), raw.end(), loaded.user_nv.begin());

  size_t total = 0;
  // Both key bytes run from 32 to 126, which is 95 values each, so there are at most 9025
  // different keys.
  if (!in.number(4, count) || count > 95 * 95) return damaged();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t kc1 = 0, kc2 = 0, width = 0, height = 0, layout = 0;
    std::shared_ptr<const stored_graphic> graphic;
    // The tests run in file order and stop at the first failure, so the layout is checked only
    // after it has been read, and the dots come last.
    if (!in.number(1, kc1) || !in.number(1, kc2) || !in.number(2, width) || !in.number(2, height) ||
        !in.number(1, layout) || layout > 1 || kc1 < 32 || kc1 > 126 || kc2 < 32 || kc2 > 126 ||
        !read_graphic(in, width, height, layout == 0 ? dot_layout::rows : dot_layout::columns, graphic)) {
      return damaged();
    }
    total += graphic->dots.size();
    // A repeated key replaces the earlier graphic, while total still counts the dots of both.
    loaded.nv_graphics[{static_cast<int>(kc1), static_cast<int>(kc2)}] = std::move(graphic);
  }
  if (!in.number(4, count) || count > 255) return damaged();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t width = 0, height = 0, layout = 0;
    std::shared_ptr<const stored_graphic> graphic;
    if (!in.number(2, width) || !in.number(2, height) || !in.number(1, layout) || layout > 1 ||
        !read_graphic(in, width, height, layout == 0 ? dot_layout::rows : dot_layout::columns, graphic)) {
      return damaged();
    }
    total += graphic->dots.size();
    loaded.nv_bit_images.push_back(std::move(graphic));
  }
  // Bytes left over after the last image also count as damage.
  if (!in.done() || total > 2 * printer_memory::nv_graphics_capacity) return damaged();

  // Just the three NV stores are replaced; the rest of memory keeps its values.
  memory.user_nv = loaded.user_nv;
  memory.nv_graphics = std::move(loaded.nv_graphics);
  memory.nv_bit_images = std::move(loaded.nv_bit_images);
  return true;
}

// Builds the whole content in memory before touching the disk. The sections and fields must stay
// in the order load_nv_state reads them, and the graphic pointers must not be null.
bool save_nv_state(const std::string &path, const printer_memory &memory, std::string &problem) {
  bytes out(magic.begin(), magic.end());
  out.insert(out.end(), memory.user_nv.begin(), memory.user_nv.end());
  put(out, static_cast<uint32_t>(memory.nv_graphics.size()), 4);
  for (const auto &[key, graphic] : memory.nv_graphics) {
    put(out, static_cast<uint32_t>(key.first), 1);
    put(out, static_cast<uint32_t>(key.second), 1);
    put(out, static_cast<uint32_t>(graphic->width), 2);
    put(out, static_cast<uint32_t>(graphic->height), 2);
    put(out, graphic->layout == dot_layout::rows ? 0 : 1, 1);
    put(out, static_cast<uint32_t>(graphic->dots.size()), 4);
    out.insert(out.end(), graphic->dots.begin(), graphic->dots.end());
  }
  put(out, static_cast<uint32_t>(memory.nv_bit_images.size()), 4);
  for (const auto &graphic : memory.nv_bit_images) {
    put(out, static_cast<uint32_t>(graphic->width), 2);
    put(out, static_cast<uint32_t>(graphic->height), 2);
    put(out, graphic->layout == dot_layout::rows ? 0 : 1, 1);
    put(out, static_cast<uint32_t>(graphic->dots.size()), 4);
    out.insert(out.end(), graphic->dots.begin(), graphic->dots.end());
  }

  struct stat info {};
  // The rename below would put a regular file in place of a device or FIFO of that name. A path
  // that does not exist yet passes.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    problem = path + ": not a regular file";
    return false;
  }
  // Through a new file beside it, so that a failed write keeps the old state.
  std::string temporary = path + ".XXXXXX";
  // Fills in the X characters in place, so temporary then holds the real name. Being in the same
  // directory, the file can be renamed over the old one.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    problem = temporary + ": " + std::strerror(errno);
    return false;
  }
  // The data is synced before the rename, so that the name does not come to stand for content
  // still unwritten after a crash.
  const bool written = write_all(fd, out) && ::fsync(fd) == 0;
  // Kept because the close below may overwrite errno.
  const int code = errno;
  // The close comes first in the test so that it runs even after a failed write.
  if (::close(fd) != 0 || !written) {
    problem = path + ": " + std::strerror(written ? errno : code);
    ::unlink(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    problem = path + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zolt::vprinter
