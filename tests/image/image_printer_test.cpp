// Printer-level and public image operations: the handle and port checks, the narrow path rule, key
// codes narrowed by the public functions, and exactly the helper's bytes on the port.
#include <gtest/gtest.h>

#include <functional>

#include "image_files.h"
#include "printer/printer.h"
#include "support/bytes.h"
#include "zolt/zolt_prt.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;
using zolt::test::image_files;

// A port that keeps what is written, put straight into a printer object.
class recorded_printer {
 public:
  // Attaches the recording port by hand and marks it open, so operations pass the port check
  // without a real connection.
  explicit recorded_printer(uint32_t model) : printer_(zolt_printer_creator(model)) {
    EXPECT_NE(printer_, nullptr);
    // The port callbacks are static and find their object again through this pointer.
    port_.state = this;
    printer_->port = &port_;
    printer_->port_open = 1;
  }
  ~recorded_printer() {
    printer_->port = nullptr;  // the port is ours, not the printer's
    printer_->port_open = 0;
    // Destroyed after the port is detached, so the printer can't reach port_, which is a member of
    // this object and not a separate allocation.
    zolt_printer_destroy(printer_);
  }
  // A copy would hold the same printer_ and destroy it a second time, and its port state would
  // still point to the first object.
  recorded_printer(const recorded_printer &) = delete;
  recorded_printer &operator=(const recorded_printer &) = delete;

  zolt_printer *get() const { return printer_; }
  const bytes &sent() const { return sent_; }
  void clear() { sent_.clear(); }

 private:
  static int32_t open(zolt_io_port *) noexcept { return PRT_OK; }
  static int32_t close(zolt_io_port *) noexcept { return PRT_OK; }
  // Takes the whole block and reports it as written, so callers don't meet a partial write here.
  // Successive writes are appended, which makes sent_ the complete stream since the last clear().
  static int32_t write(zolt_io_port *port, const uint8_t *data, uint32_t, uint32_t count, uint32_t *written) noexcept {
    auto *self = static_cast<recorded_printer *>(port->state);
    self->sent_.insert(self->sent_.end(), data, data + count);
    *written = count;
    return PRT_OK;
  }
  // Nothing ever answers on this port: a read yields zero bytes and a timeout.
  static int32_t read(zolt_io_port *, uint8_t *, uint32_t, uint32_t, uint32_t *got) noexcept {
    *got = 0;
    return PRT_ERR_IO_READ_TIMEOUT;
  }
  // One static table serves all instances, as port_ keeps just its address. The same read function
  // fills both of the last two slots.
  static constexpr zolt_io_methods methods{open, close, write, read, read};

  zolt_printer *printer_;
  zolt_io_port port_{&methods, nullptr};
  bytes sent_;
};

// The name labels a failed expectation, since the same checks run over a long list of calls.
struct printer_case {
  const char *name;
  std::function<int32_t(zolt_printer *)> call;
};

// Lists the printer-level functions and their public counterparts with arguments that are valid
// for model 0x1001. The lambdas capture the path pointers and not the text, so the caller's
// strings must outlive the returned list.
std::vector<printer_case> every_operation(const zolt_wchar *wide_path, const char *narrow_path) {
  // Static because the lambdas that pass a list read these arrays after this function has
  // returned. A second call replaces the contents, also for a list returned earlier.
  static const zolt_wchar *wide_paths[1];
  static const char *narrow_paths[1];
  wide_paths[0] = wide_path;
  narrow_paths[0] = narrow_path;
  return {
      {"print_image", [=](zolt_printer *p) { return zolt_printer_print_image(p, narrow_path, 0); }},
      {"print_image_wchar", [=](zolt_printer *p) { return zolt_printer_print_image_wchar(p, wide_path, 0); }},
      {"define_NV", [=](zolt_printer *p) { return zolt_printer_define_NV_image(p, narrow_path, 65, 65); }},
      {"define_NV_wchar", [=](zolt_printer *p) { return zolt_printer_define_NV_image_wchar(p, wide_path, 65, 65); }},
      {"print_NV", [](zolt_printer *p) { return zolt_printer_print_NV_image(p, 65, 65, 1, 1); }},
      {"define_NV_compatible", [](zolt_printer *p) { return zolt_printer_define_NV_image_compatible(p, narrow_paths, 1); }},
      {"define_NV_compatible_wchar",
       [](zolt_printer *p) { return zolt_printer_define_NV_image_compatible_wchar(p, wide_paths, 1); }},
      {"print_NV_compatible", [](zolt_printer *p) { return zolt_printer_print_NV_image_compatible(p, 1, 0); }},
      {"delete_all_nv", [](zolt_printer *p) { return zolt_printer_delete_all_nv_images(p); }},
      {"define_downloaded", [=](zolt_printer *p) { return zolt_printer_define_downloaded_image(p, narrow_path, 65, 65); }},
      {"define_downloaded_wchar",
       [=](zolt_printer *p) { return zolt_printer_define_downloaded_image_wchar(p, wide_path, 65, 65); }},
      {"print_downloaded", [](zolt_printer *p) { return zolt_printer_print_downloaded_image(p, 65, 65); }},
      {"define_downloaded_compatible",
       [=](zolt_printer *p) { return zolt_printer_define_downloaded_image_compatible(p, narrow_path); }},
      {"define_downloaded_compatible_wchar",
       [=](zolt_printer *p) { return zolt_printer_define_downloaded_image_compatible_wchar(p, wide_path); }},
      {"print_downloaded_compatible", [](zolt_printer *p) { return zolt_printer_print_downloaded_image_compatible(p, 0); }},
      {"define_buffered", [=](zolt_printer *p) { return zolt_printer_define_buffered_image(p, narrow_path); }},
      {"define_buffered_wchar", [=](zolt_printer *p) { return zolt_printer_define_buffered_image_wchar(p, wide_path); }},
      {"print_buffered", [](zolt_printer *p) { return zolt_printer_print_buffered_image(p); }},
      {"PrtPrintImageA", [=](zolt_printer *p) { return PrtPrintImageA(p, narrow_path, 0); }},
      {"PrtPrintImageW", [=](zolt_printer *p) { return PrtPrintImageW(p, wide_path, 0); }},
      {"PrtDefineNVImageA", [=](zolt_printer *p) { return PrtDefineNVImageA(p, narrow_path, 65, 65); }},
      {"PrtDefineNVImageW", [=](zolt_printer *p) { return PrtDefineNVImageW(p, wide_path, 65, 65); }},
      {"PrtPrintNVImage", [](zolt_printer *p) { return PrtPrintNVImage(p, 65, 65, 1, 1); }},
      {"PrtDefineNVImageCompatibleA", [](zolt_printer *p) { return PrtDefineNVImageCompatibleA(p, narrow_paths, 1); }},
      {"PrtDefineNVImageCompatibleW", [](zolt_printer *p) { return PrtDefineNVImageCompatibleW(p, wide_paths, 1); }},
      {"PrtPrintNVImageCompatible", [](zolt_printer *p) { return PrtPrintNVImageCompatible(p, 1, 0); }},
      {"PrtDefineDownloadedImageA", [=](zolt_printer *p) { return PrtDefineDownloadedImageA(p, narrow_path, 65, 65); }},
      {"PrtDefineDownloadedImageW", [=](zolt_printer *p) { return PrtDefineDownloadedImageW(p, wide_path, 65, 65); }},
      {"PrtPrintDownloadedImage", [](zolt_printer *p) { return PrtPrintDownloadedImage(p, 65, 65); }},
      {"PrtDefineDownloadedImageCompatibleA",
       [=](zolt_printer *p) { return PrtDefineDownloadedImageCompatibleA(p, narrow_path); }},
      {"PrtDefineDownloadedImageCompatibleW",
       [=](zolt_printer *p) { return PrtDefineDownloadedImageCompatibleW(p, wide_path); }},
      {"PrtPrintDownloadedImageCompatible", [](zolt_printer *p) { return PrtPrintDownloadedImageCompatible(p, 0); }},
      {"PrtDefineBufferedImageA", [=](zolt_printer *p) { return PrtDefineBufferedImageA(p, narrow_path); }},
      {"PrtDefineBufferedImageW", [=](zolt_printer *p) { return PrtDefineBufferedImageW(p, wide_path); }},
      {"PrtPrintBufferedImage", [](zolt_printer *p) { return PrtPrintBufferedImage(p); }},
  };
}

TEST(ImagePrinter, HandleThenOpenPortThenSendExactlyTheHelperBytes) {
  image_files files;
  const zolt_wchar *wide_path = files.add("picture.bmp", zolt::test::pattern_picture(24, 16));
  const std::string narrow_path = files.narrow("picture.bmp");
  for (const printer_case &c : every_operation(wide_path, narrow_path.c_str())) {
    // With no object at all the call has to stop at the handle check, before it looks at a port or
    // a path.
    EXPECT_EQ(c.call(nullptr), PRT_ERR_HANDLE) << c.name;
    // Created but never opened, so the valid handle gets past the first check and fails on the
    // port.
    zolt_printer *closed = zolt_printer_creator(0x1001);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(c.call(closed), PRT_ERR_IO_NOT_OPEN) << c.name;
    // The refusal must come before the helper builds anything, or leftover bytes would go out with
    // a later operation.
    EXPECT_EQ(closed->helper->data_length, 0u) << c.name;
    uint32_t magic = 0;
    // Clears the magic number and keeps the original in the local variable. The port is closed as
    // well, so getting the handle error shows that the handle is checked first.
    std::swap(magic, closed->magic);
    EXPECT_EQ(c.call(closed), PRT_ERR_HANDLE) << c.name << ": a dead handle";
    // Puts the magic number back so that the destroy call below receives a handle it recognizes.
    std::swap(magic, closed->magic);
    zolt_printer_destroy(closed);

    // A new printer for each case, so that bytes from one operation can't make the next one look
    // as if it had sent something.
    recorded_printer printer(0x1001);
    ASSERT_EQ(c.call(printer.get()), PRT_OK) << c.name;
    EXPECT_FALSE(printer.sent().empty()) << c.name;
    EXPECT_EQ(printer.get()->helper->data_length, 0u) << c.name << ": flushed";
  }
}

TEST(ImagePrinter, SendsWhatTheHelperBuilds) {
  image_files files;
  const zolt_wchar *path = files.add("picture.bmp", zolt::test::pattern_picture(30, 12));
  const std::string narrow = files.narrow("picture.bmp");
  // Builds the expected bytes in a helper of its own, created for the same model as the printer,
  // so nothing is shared with the one inside the printer under test.
  auto expect = [](const std::function<int32_t(zolt_helper *)> &build) {
    auto helper = zolt::test::growable_helper(0x1001);
    EXPECT_EQ(build(helper.get()), PRT_OK);
    return zolt::test::data_of(helper.get());
  };
  recorded_printer printer(0x1001);
  ASSERT_EQ(PrtPrintImageA(printer.get(), narrow.c_str(), 1), PRT_OK);
  // The print call took the narrow path and the helper takes the wide path of the same file, so
  // equal bytes also confirm the conversion.
  EXPECT_EQ(printer.sent(), expect([&](zolt_helper *h) { return zolt_helper_add_image(h, path, 1); }));
  printer.clear();
  // Key codes above one byte: 0x141 and 0x242 must reach the helper as 0x41 and 0x42.
  ASSERT_EQ(PrtDefineNVImageW(printer.get(), path, 0x141, 0x242), PRT_OK);
  EXPECT_EQ(printer.sent(), expect([&](zolt_helper *h) { return zolt_helper_define_NV_image(h, path, 0x41, 0x42); }));
  printer.clear();
  // Naming one file twice is allowed; both lists have the same length and order, so the two
  // commands can be compared byte for byte.
  const char *narrow_paths[] = {narrow.c_str(), narrow.c_str()};
  const zolt_wchar *wide_paths[] = {path, path};
  ASSERT_EQ(PrtDefineNVImageCompatibleA(printer.get(), narrow_paths, 2), PRT_OK);
  EXPECT_EQ(printer.sent(), expect([&](zolt_helper *h) { return zolt_helper_define_NV_image_compatible(h, wide_paths, 2); }));
  printer.clear();
  ASSERT_EQ(PrtDefineDownloadedImageCompatibleA(printer.get(), narrow.c_str()), PRT_OK);
  EXPECT_EQ(printer.sent(), expect([&](zolt_helper *h) { return zolt_helper_define_downloaded_image_compatible(h, path); }));
  printer.clear();
  ASSERT_EQ(PrtDefineBufferedImageA(printer.get(), narrow.c_str()), PRT_OK);
  EXPECT_EQ(printer.sent(), expect([&](zolt_helper *h) { return zolt_helper_define_buffered_image(h, path); }));
}

TEST(ImagePrinter, KeyCodesAreNarrowedByThePublicFunctions) {
  recorded_printer printer(0x1001);
  ASSERT_EQ(PrtPrintDownloadedImage(printer.get(), 0x41, 0x42), PRT_OK);
  // The 06 00 is a low-byte-first count of the six bytes after it. The caller gives just the two
  // key codes; the closing 01 01 is supplied by the function.
  EXPECT_EQ(printer.sent(), hex("1D 28 4C 06 00 30 55 41 42 01 01"));
  printer.clear();
  // Three values lose their high byte here: 0x141 becomes 41, 0xFF42 becomes 42 and 0x102 becomes
  // 02, while 3 passes unchanged.
  ASSERT_EQ(PrtPrintNVImage(printer.get(), 0x141, 0xFF42, 0x102, 3), PRT_OK);
  EXPECT_EQ(printer.sent(), hex("1D 28 4C 06 00 30 45 41 42 02 03"));
  printer.clear();
  // The printer level passes its values on; the helper still takes the low bytes.
  ASSERT_EQ(zolt_printer_print_NV_image(printer.get(), 0x141, 0x42, 1, 1), PRT_OK);
  EXPECT_EQ(printer.sent(), hex("1D 28 4C 06 00 30 45 41 42 01 01"));
  printer.clear();
  // Narrowing doesn't bypass the range check: 0x11F becomes 0x1F, which is refused.
  EXPECT_EQ(PrtPrintNVImage(printer.get(), 0x11F, 0x42, 1, 1), PRT_ERR_PARAM);
  EXPECT_EQ(PrtPrintNVImageCompatible(printer.get(), 256, 0), PRT_ERR_PARAM) << "n is not narrowed";
  // The buffer was cleared before the two refused calls, so any byte found here would be theirs.
  EXPECT_TRUE(printer.sent().empty());
}

// A path of exactly `length` characters below the temporary directory, in subdirectories of at most 100.
std::string path_of_length(const image_files &files, size_t length) {
  // Builds the string without creating anything on disk. The temporary directory's own path has to
  // leave room for a separator and at least one character, because the subtraction below is
  // unsigned.
  std::string path = files.dir().path().string();
  while (path.size() + 1 + 100 < length) path.append("/").append(99, 'd');
  // After the loop 1 to 100 characters remain. With a 20-character directory and length 259, two
  // rounds reach 220, so the rest is 38 and 220 + 1 + 38 = 259.
  const size_t rest = length - path.size() - 1;
  path.append("/").append(rest, 'f');
  EXPECT_EQ(path.size(), length);
  return path;
}

TEST(ImagePrinter, NarrowPathsWidenToAt259Characters) {
  image_files files;
  // 259 characters plus the terminator make 260, the longest path that is still accepted.
  const std::string fits = path_of_length(files, 259);
  // The long path runs through nested subdirectories, which have to exist before the file can be
  // written.
  std::filesystem::create_directories(std::filesystem::path(fits).parent_path());
  // add() expects a name relative to the temporary directory, so the directory and the separator
  // after it are cut off.
  files.add(fits.substr(files.dir().path().string().size() + 1), zolt::test::pattern_picture(8, 8));
  // This file is never created. A path that got through the conversion would therefore fail with
  // the open error, and the buffer error shows that it stopped earlier.
  const std::string too_long = path_of_length(files, 260);

  recorded_printer printer(0x1001);
  EXPECT_EQ(zolt_printer_print_image(printer.get(), fits.c_str(), 0), PRT_OK);
  // The 8 x 8 picture packs into 8 bytes, one for each row; the other 8 belong to the command in
  // front of them.
  EXPECT_EQ(printer.sent().size(), 8u + 8);
  printer.clear();
  EXPECT_EQ(zolt_printer_print_image(printer.get(), too_long.c_str(), 0), PRT_ERR_BUFFER);
  EXPECT_EQ(PrtDefineNVImageA(printer.get(), too_long.c_str(), 65, 65), PRT_ERR_BUFFER);
  EXPECT_EQ(PrtDefineDownloadedImageA(printer.get(), too_long.c_str(), 65, 65), PRT_ERR_BUFFER);
  EXPECT_EQ(PrtDefineDownloadedImageCompatibleA(printer.get(), too_long.c_str()), PRT_ERR_BUFFER);
  EXPECT_EQ(PrtDefineBufferedImageA(printer.get(), too_long.c_str()), PRT_ERR_BUFFER);
  // An empty path converts to nothing: the conversion's positive system code.
  EXPECT_GT(zolt_printer_print_image(printer.get(), "", 0), 0);
  // A null path is reported in the same way as an empty one and must not crash.
  EXPECT_GT(zolt_printer_print_image(printer.get(), nullptr, 0), 0);
  EXPECT_EQ(zolt_printer_print_image(printer.get(), files.narrow("none.bmp").c_str(), 0), PRT_ERR_IMAGE_OPEN);
  EXPECT_TRUE(printer.sent().empty());
}

TEST(ImagePrinter, CompatibleNarrowPathsAreConvertedInOrder) {
  image_files files;
  files.add("ok.bmp", zolt::test::pattern_picture(8, 8));
  const std::string ok = files.narrow("ok.bmp");
  const std::string too_long = path_of_length(files, 300);
  recorded_printer printer(0x1001);
  // Two bad entries with different errors: the overlong path comes before the empty one, so the
  // buffer error shows that the first failure in list order decides the result.
  const char *second_too_long[] = {ok.c_str(), too_long.c_str(), ""};
  EXPECT_EQ(zolt_printer_define_NV_image_compatible(printer.get(), second_too_long, 3), PRT_ERR_BUFFER);
  // With two good paths in front, the conversion gets as far as the empty third entry and returns
  // its positive code.
  const char *third_empty[] = {ok.c_str(), ok.c_str(), ""};
  EXPECT_GT(zolt_printer_define_NV_image_compatible(printer.get(), third_empty, 3), 0);
  std::vector<const char *> many(256, ok.c_str());
  // The count must lie between 1 and 255. The 256 paths are all usable, so the count alone causes
  // this refusal.
  EXPECT_EQ(zolt_printer_define_NV_image_compatible(printer.get(), many.data(), 256), PRT_ERR_PARAM);
  EXPECT_EQ(zolt_printer_define_NV_image_compatible(printer.get(), many.data(), 0), PRT_ERR_PARAM);
  EXPECT_TRUE(printer.sent().empty());
  ASSERT_EQ(zolt_printer_define_NV_image_compatible(printer.get(), many.data(), 255), PRT_OK);
  // Three bytes once, then 12 for each image: 8 bytes of dots and 4 in front of them, 3063 in
  // total.
  EXPECT_EQ(printer.sent().size(), 3u + 255 * 12);
}

TEST(ImagePrinter, HelperFailureSendsNothing) {
  image_files files;
  // A well-formed file, so the parameter error below comes from the picture's height and not from
  // a failure to open or read it.
  const zolt_wchar *path = files.add("tall.bmp", zolt::test::pattern_picture(8, 2304));
  recorded_printer printer(0x1001);
  EXPECT_EQ(PrtPrintImageW(printer.get(), path, 0), PRT_ERR_PARAM);
  EXPECT_EQ(PrtPrintImageW(printer.get(), path, 4), PRT_ERR_PARAM);
  EXPECT_EQ(PrtPrintDownloadedImageCompatible(printer.get(), 4), PRT_ERR_PARAM);
  EXPECT_TRUE(printer.sent().empty());
  // Failed operations must leave the helper empty, or their remains would be sent with the next
  // successful one.
  EXPECT_EQ(printer.get()->helper->data_length, 0u);
  // The printer can be created for this model and its port counts as open, so the operation itself
  // has to report that the model doesn't support it.
  recorded_printer unknown(0x1004);
  EXPECT_EQ(PrtPrintBufferedImage(unknown.get()), PRT_ERR_MODEL_TYPE);
  EXPECT_TRUE(unknown.sent().empty());
}

}  // namespace
