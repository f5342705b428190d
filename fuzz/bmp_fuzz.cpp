// The bitmap path: fuzzed file bytes written to a real file and read by zolt_helper_add_image and
// every define operation. Each result comes from the operations' set; on failure nothing is
// appended; on success the command's frame carries the header's width and height, its length
// matches them, and its dots are those an independent reading of the file gives (24-bit pixels by
// the darkness rule, 8-bit ones through the colour table, pixels the file does not hold are paper).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "zolt/zolt_helper.h"

namespace {

using bytes = std::vector<uint8_t>;

// A receipt printer, the one with compressed rows, a wide one (1680 dots), the one with a height
// limit and one without a catalogue row (no capability record, class 0).
constexpr uint32_t models[] = {0x1001, 0x1101, 0x1191, 0x1721, 0x1004};

// Assembles a little-endian value, lowest byte first: 0x36 0x04 gives 0x0436. There is no bounds
// test, so the caller must know that `at + count` lies within the file, and `count` must not
// exceed 4.
uint32_t le(const bytes &file, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= uint32_t{file[at + i]} << (8 * i);
  return value;
}

// The file as a reader outside the library sees it.
struct picture {
  // Held by reference, so the bytes must outlive the picture.
  const bytes &file;
  int32_t width, height;
  uint32_t bit_count;
  // Members are initialised in declaration order, and `stride` is computed from `width` and
  // `bit_count`, so it has to stay declared after them. It rounds the row up to a multiple of four
  // bytes: 5 pixels of 24 bits take 15 bytes and give a stride of 16.
  uint64_t offset, stride;
  uint32_t palette_entries = 0;
  uint64_t palette_at = 0;

  // Reads header fields as far as byte 49 without testing the size; the fuzz target only builds a
  // picture from files of at least 54 bytes.
  explicit picture(const bytes &f)
      : file(f),
        width(static_cast<int32_t>(le(f, 18, 4))),
        height(static_cast<int32_t>(le(f, 22, 4))),
        bit_count(le(f, 28, 2)),
        offset(le(f, 10, 4)),
        stride((static_cast<uint64_t>(width) * bit_count / 8 + 3) / 4 * 4) {
    if (bit_count != 8) return;
    const uint32_t header_size = le(f, 14, 4);
    palette_at = 14 + uint64_t{header_size >= 40 ? header_size : 40};
    // No room between the header and the pixels means no colour table, so `palette_entries` stays
    // 0 and each 8-bit pixel reads as paper.
    if (offset <= palette_at) return;
    // The entry count is the smallest of four limits: the gap before the pixels, the header's own
    // count unless it is 0, 256, and what the file really holds. With a 40-byte header and pixels
    // at 1078 the gap gives (1078 - 54) / 4 = 256; a header count of 16 lowers that to 16.
    uint64_t entries = (offset - palette_at) / 4;
    const uint32_t used = le(f, 46, 4);
    if (used != 0 && used < entries) entries = used;
    if (entries > 256) entries = 256;
    const uint64_t present = f.size() > palette_at ? (f.size() - palette_at) / 4 : 0;
    palette_entries = static_cast<uint32_t>(entries < present ? entries : present);
  }

  // The mean is an integer division, so a channel sum of 383 gives 127 and is dark, while 384
  // gives 128 and is paper.
  static bool dark(uint32_t b, uint32_t g, uint32_t r) { return (b + g + r) / 3 < 128; }

  // y counted from the top of the image.
  bool dot(int32_t x, int32_t y) const {
    const uint64_t bytes_per_pixel = bit_count / 8;
    // Rows are stored bottom up: in an image of height 3 the top row, y = 0, is stored row 2.
    const uint64_t at = offset + static_cast<uint64_t>(height - 1 - y) * stride + uint64_t(x) * bytes_per_pixel;
    // The pixel must lie inside the block as the file delivers it.
    const uint64_t block_end = offset + stride * static_cast<uint64_t>(height);
    const uint64_t delivered_end = file.size() < block_end ? file.size() : block_end;
    // The whole pixel has to be there; a 24-bit pixel cut off after one or two bytes counts as
    // paper.
    if (at + bytes_per_pixel > delivered_end) return false;
    if (bit_count == 24) return dark(file[at], file[at + 1], file[at + 2]);
    const uint32_t index = file[at];
    // This test also keeps the lookup below inside the file, because `palette_entries` was capped
    // by the entries present.
    if (index >= palette_entries) return false;
    const uint64_t entry = palette_at + uint64_t{index} * 4;
    return dark(file[entry], file[entry + 1], file[entry + 2]);
  }

  // Packs the dots row by row, leftmost dot in the highest bit and unused bits at the end of a row
  // 0. At width 10 a row takes 2 bytes, and x = 9 sets 0x40 in the second. Width and height must
  // not be negative, since both are cast to unsigned sizes.
  bytes rows() const {
    const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
    bytes out(row_bytes * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        if (dot(x, y)) out[size_t(y) * row_bytes + size_t(x) / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
    return out;
  }
  // Columns of (height + 7) / 8 bytes; `columns` may exceed the width (the extra columns are paper).
  bytes columns(size_t columns) const {
    // The topmost dot is the highest bit of a column's first byte. `columns` must be at least the
    // width, or the loop would write past `out`.
    const size_t column_bytes = (static_cast<size_t>(height) + 7) / 8;
    bytes out(column_bytes * columns, 0);
    for (int32_t x = 0; x < width; ++x)
      for (int32_t y = 0; y < height; ++y)
        if (dot(x, y)) out[size_t(x) * column_bytes + size_t(y) / 8] |= static_cast<uint8_t>(0x80u >> (y % 8));
    return out;
  }
};

// Expands run-length coded rows. A header below 0x80 is followed by header + 1 literal bytes; any
// other is followed by one byte repeated 257 - header times, so 0xFF means 2 copies and 0x80 means
// 129. Each row must end exactly on a code boundary: a code that runs into the next row fails the
// check.
bytes unpack_rows(const uint8_t *at, size_t count, size_t row_bytes, size_t rows) {
  bytes out;
  size_t i = 0;
  for (size_t r = 0; r < rows; ++r) {
    size_t decoded = 0;
    while (decoded < row_bytes) {
      FUZZ_CHECK(i < count);
      const uint8_t header = at[i++];
      if (header < 0x80) {
        FUZZ_CHECK(i + header + 1 <= count && decoded + header + 1 <= row_bytes);
        out.insert(out.end(), at + i, at + i + header + 1);
        i += header + 1u;
        decoded += header + 1u;
      } else {
        const size_t run = 257u - header;
        FUZZ_CHECK(i < count && decoded + run <= row_bytes);
        out.insert(out.end(), run, at[i++]);
        decoded += run;
      }
    }
  }
  // Bytes left over after the last row are a failure too.
  FUZZ_CHECK(i == count);
  return out;
}

// Reads `expected.size()` bytes at `at`, so callers compare the command's length first.
void expect_bytes(const uint8_t *at, const bytes &expected) {
  FUZZ_CHECK(std::memcmp(at, expected.data(), expected.size()) == 0);
}

// GS ( L / GS 8 L: frame, then m fn a and the layout's parameters.
void check_graphics(const uint8_t *command, size_t length, const picture &image, uint8_t fn, bool keyed,
                    bool columns) {
  const bytes dots = columns ? image.columns(static_cast<size_t>(image.width)) : image.rows();
  // The width and height sit at the same place in both layouts, but the keyed one has one more
  // byte between them and the dots.
  const uint64_t p = dots.size() + (keyed ? 11 : 10);
  // A two-byte length holds at most 65535. Without keys, 65525 bytes of dots still fit the short
  // frame (p = 65535); one more needs the four-byte length and a frame of 7.
  const bool long_frame = p > 65535;
  const size_t frame = long_frame ? 7 : 5;
  FUZZ_CHECK(length == frame + p);
  FUZZ_CHECK(command[0] == 0x1D && command[1] == (long_frame ? 0x38 : 0x28) && command[2] == 0x4C);
  FUZZ_CHECK((long_frame ? le(bytes(command + 3, command + 7), 0, 4) : uint32_t(command[3] | command[4] << 8)) == p);
  const uint8_t *at = command + frame;
  FUZZ_CHECK(at[0] == 0x30 && at[1] == fn && at[2] == 0x30);
  const size_t size_at = keyed ? 6 : 6;
  FUZZ_CHECK(uint32_t(at[size_at] | at[size_at + 1] << 8) == uint32_t(image.width));
  FUZZ_CHECK(uint32_t(at[size_at + 2] | at[size_at + 3] << 8) == uint32_t(image.height));
  expect_bytes(at + (keyed ? 11 : 10), dots);
}

// The operation numbers are shared with `check_success`, so the two switches must change together.
// `mode` matters only to operation 0 and `copies` only to the last one.
int32_t run(zolt_helper *helper, uint8_t operation, const zolt_wchar *path, uint8_t mode, uint8_t copies) {
  switch (operation) {
    case 0: return zolt_helper_add_image(helper, path, mode);
    case 1: return zolt_helper_define_NV_image(helper, path, 0x41, 0x42);
    case 2: return zolt_helper_define_NV_image_column(helper, path, 0x41, 0x42);
    case 3: return zolt_helper_define_downloaded_image(helper, path, 0x41, 0x42);
    case 4: return zolt_helper_define_downloaded_image_column(helper, path, 0x41, 0x42);
    case 5: return zolt_helper_define_buffered_image(helper, path);
    case 6: return zolt_helper_define_buffered_image_column(helper, path);
    case 7: return zolt_helper_define_downloaded_image_compatible(helper, path);
    default: {
      // Three entries, the most that `copies` can ask for.
      const zolt_wchar *paths[] = {path, path, path};
      return zolt_helper_define_NV_image_compatible(helper, paths, copies);
    }
  }
}

void check_success(uint8_t operation, const uint8_t *command, size_t length, const picture &image, uint32_t model,
                   uint8_t mode, uint8_t copies) {
  const size_t row_bytes = (static_cast<size_t>(image.width) + 7) / 8;
  const size_t column_bytes = (static_cast<size_t>(image.height) + 7) / 8;
  switch (operation) {
    case 0: {
      FUZZ_CHECK(length >= 8 && command[0] == 0x1D && command[1] == 0x76 && command[2] == 0x30);
      FUZZ_CHECK(command[4] == row_bytes && command[5] == 0);
      FUZZ_CHECK(uint32_t(command[6] | command[7] << 8) == uint32_t(image.height));
      // This model is expected to send compressed rows under a fixed mode byte, whatever `mode`
      // was passed; the others must carry `mode` unchanged.
      if (model == 0x1101) {
        FUZZ_CHECK(command[3] == 0x20);
        FUZZ_CHECK(unpack_rows(command + 8, length - 8, row_bytes, static_cast<size_t>(image.height)) == image.rows());
      } else {
        FUZZ_CHECK(command[3] == mode);
        FUZZ_CHECK(length == 8 + row_bytes * static_cast<size_t>(image.height));
        expect_bytes(command + 8, image.rows());
      }
      return;
    }
    case 1: return check_graphics(command, length, image, 0x43, true, false);
    case 2: return check_graphics(command, length, image, 0x44, true, true);
    case 3: return check_graphics(command, length, image, 0x53, true, false);
    case 4: return check_graphics(command, length, image, 0x54, true, true);
    case 5: return check_graphics(command, length, image, 0x70, false, false);
    case 6: return check_graphics(command, length, image, 0x71, false, true);
    case 7:
      FUZZ_CHECK(command[0] == 0x1D && command[1] == 0x2A && command[2] == row_bytes && command[3] == column_bytes);
      // Both sizes count units of 8 dots, so the width is padded to whole bytes with paper
      // columns. A 10 by 10 image gives 2 and 2: 16 columns of 2 bytes, 36 bytes with the header.
      FUZZ_CHECK(length == 4 + row_bytes * column_bytes * 8);
      expect_bytes(command + 4, image.columns(row_bytes * 8));
      return;
    default: {
      FUZZ_CHECK(command[0] == 0x1C && command[1] == 0x71 && command[2] == copies);
      const size_t block = row_bytes * column_bytes * 8;
      // Each copy repeats its own 4-byte size header. The 10 by 10 image in 3 copies takes 3 + 3 *
      // (4 + 32) = 111 bytes.
      FUZZ_CHECK(length == 3 + copies * (4 + block));
      const bytes dots = image.columns(row_bytes * 8);
      for (uint8_t i = 0; i < copies; ++i) {
        const uint8_t *at = command + 3 + i * (4 + block);
        FUZZ_CHECK(uint32_t(at[0] | at[1] << 8) == row_bytes && uint32_t(at[2] | at[3] << 8) == column_bytes);
        expect_bytes(at + 4, dots);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Static, so that one file serves the whole process; `path` is built from it and has to come
  // second.
  static const zolt::fuzz::scratch_file scratch;
  static const std::u16string path = scratch.wide_path();
  zolt::fuzz::reader in(data, size);
  const uint8_t head = in.u8();
  // One byte picks both: 47 gives operation 47 % 9 = 2 and model index 47 / 9 % 5 = 0.
  const uint8_t operation = head % 9;
  const uint32_t model = models[(head / 9) % (sizeof models / sizeof models[0])];
  const uint8_t mode = in.u8();
  const uint8_t copies = 1 + in.u8() % 3;
  const bytes file(in.rest(), in.rest() + in.rest_size());

  if (file.size() >= 54) {
    // Images that pass admission are converted pixel by pixel; keep them small enough to fuzz fast.
    const picture image(file);
    const uint64_t pixels = uint64_t(image.width > 0 ? image.width : 0) * uint64_t(image.height > 0 ? image.height : 0);
    // Skips only large images within both limits, such as 1680 by 1000 (1680000 pixels, 5040000
    // bytes at 24 bits). Those over a limit still go to the library. A negative dimension makes
    // `pixels` 0, so the casts below are not reached with one.
    if (pixels > (uint64_t{1} << 20) && image.width <= 1680 &&
        (static_cast<uint64_t>(image.width) * 3 + 3) / 4 * 4 * static_cast<uint64_t>(image.height) <= (64u << 20)) {
      return 0;
    }
  }
  scratch.write(file.data(), file.size());

  zolt_helper *helper = nullptr;
  FUZZ_CHECK(zolt_helper_creator2(&helper, model) == PRT_OK);
  // Stands for earlier commands, which a failing call must leave in place.
  const uint8_t prefix[] = {0x1B, 0x40};
  zolt_helper_add_binary_data(helper, prefix, 0, sizeof prefix);
  const bytes before(helper->buffer, helper->buffer + helper->capacity);

  const int32_t result = run(helper, operation, path.c_str(), mode, copies);
  FUZZ_CHECK(helper->data_length <= helper->capacity);
  // Besides fixing the error code, this guarantees that the success branch below has the 54 bytes
  // the picture needs.
  if (file.size() < 54) FUZZ_CHECK(result == PRT_ERR_IMAGE_READ);
  if (result != PRT_OK) {
    FUZZ_CHECK(result == PRT_ERR_IMAGE_READ || result == PRT_ERR_IMAGE_SIZE || result == PRT_ERR_PARAM ||
               result == PRT_ERR_MODEL_TYPE);
    FUZZ_CHECK(helper->data_length == sizeof prefix);
    FUZZ_CHECK(std::memcmp(helper->buffer, before.data(), sizeof prefix) == 0);
    // The length alone would not show a partly written command, so the room behind the prefix must
    // be zero up to the capacity.
    for (uint32_t i = sizeof prefix; i < helper->capacity; ++i) FUZZ_CHECK(helper->buffer[i] == 0);
  } else {
    const picture image(file);
    // `dot` treats any depth other than 24 as an index into the colour table, so other depths have
    // to be ruled out before the comparison.
    FUZZ_CHECK(image.bit_count == 24 || image.bit_count == 8);
    FUZZ_CHECK(std::memcmp(helper->buffer, prefix, sizeof prefix) == 0);
    check_success(operation, helper->buffer + sizeof prefix, helper->data_length - sizeof prefix, image, model, mode,
                  copies);
  }
  zolt_helper_destroy(helper);
  return 0;
}
