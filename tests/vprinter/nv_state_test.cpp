// The NV state file: what is saved comes back as it was, and a damaged file is refused whole.
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "vprinter/nv_state_file.h"

namespace {

namespace vp = zolt::vprinter;

// Builds test dots in the size each layout needs: the packed side is rounded up to whole bytes,
// then multiplied by the other side. In rows, 10 by 3 takes 2 * 3 = 6 bytes; in columns, 9 by 17
// takes 3 * 9 = 27.
std::shared_ptr<const vp::stored_graphic> graphic(int width, int height, vp::dot_layout layout, uint8_t seed) {
  auto g = std::make_shared<vp::stored_graphic>();
  g->width = width;
  g->height = height;
  g->layout = layout;
  g->dots.resize(layout == vp::dot_layout::rows ? static_cast<size_t>((width + 7) / 8 * height)
                                                : static_cast<size_t>((height + 7) / 8 * width));
  // The cast wraps at 256, and seed 1 gives 1, 8, 15 and so on, so shifted, swapped or missing
  // bytes show up in a comparison.
  for (size_t i = 0; i < g->dots.size(); ++i) g->dots[i] = static_cast<uint8_t>(seed + i * 7);
  return g;
}

// Compares contents rather than pointers, since a loaded graphic is a different object from the
// saved one.
bool same(const vp::stored_graphic &a, const vp::stored_graphic &b) {
  return a.width == b.width && a.height == b.height && a.layout == b.layout && a.dots == b.dots;
}

class NvStateFile : public testing::Test {
 protected:
  // The process ID keeps test processes running side by side off each other's file.
  std::string path = testing::TempDir() + "zolt-vprinter-nv-" + std::to_string(getpid()) + ".state";
  void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(NvStateFile, RoundTrip) {
  vp::printer_memory saved;
  saved.nv_graphics[{'A', 'B'}] = graphic(10, 3, vp::dot_layout::rows, 1);
  // Space and tilde are the two ends of printable ASCII, and neither 9 nor 17 is a multiple of 8,
  // so the rounding is exercised too.
  saved.nv_graphics[{' ', '~'}] = graphic(9, 17, vp::dot_layout::columns, 2);
  saved.nv_bit_images.push_back(graphic(16, 8, vp::dot_layout::columns, 3));
  saved.nv_bit_images.push_back(graphic(8, 24, vp::dot_layout::rows, 4));
  saved.user_nv[0] = 'x';
  saved.user_nv[1023] = 'y';
  // Saved along with the rest only so that the last check can show it does not come back.
  saved.downloaded_graphics[{'C', 'D'}] = graphic(8, 8, vp::dot_layout::rows, 5);
  std::string problem;
  ASSERT_TRUE(vp::save_nv_state(path, saved, problem)) << problem;

  vp::printer_memory loaded;
  ASSERT_TRUE(vp::load_nv_state(path, loaded, problem)) << problem;
  // Sizes are asserted first because the lookups below need the entries to exist.
  ASSERT_EQ(loaded.nv_graphics.size(), 2u);
  EXPECT_TRUE(same(*loaded.nv_graphics.at({'A', 'B'}), *saved.nv_graphics.at({'A', 'B'})));
  EXPECT_TRUE(same(*loaded.nv_graphics.at({' ', '~'}), *saved.nv_graphics.at({' ', '~'})));
  ASSERT_EQ(loaded.nv_bit_images.size(), 2u);
  EXPECT_TRUE(same(*loaded.nv_bit_images[0], *saved.nv_bit_images[0]));
  EXPECT_TRUE(same(*loaded.nv_bit_images[1], *saved.nv_bit_images[1]));
  EXPECT_EQ(loaded.user_nv, saved.user_nv);
  EXPECT_TRUE(loaded.downloaded_graphics.empty()) << "download memory is not non-volatile";
}

TEST_F(NvStateFile, MissingFileIsAnEmptyMemoryAndDamagedFilesAreRefused) {
  vp::printer_memory memory;
  std::string problem;
  // Nothing has been written at this path yet, and a missing file counts as success.
  EXPECT_TRUE(vp::load_nv_state(path, memory, problem));
  EXPECT_TRUE(memory.nv_graphics.empty());

  vp::printer_memory saved;
  saved.nv_graphics[{'A', 'B'}] = graphic(10, 3, vp::dot_layout::rows, 1);
  saved.nv_bit_images.push_back(graphic(16, 8, vp::dot_layout::columns, 3));
  ASSERT_TRUE(vp::save_nv_state(path, saved, problem));
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<char> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cut at every length, and with one byte too many: refused, and the memory keeps what it had.
  for (size_t length = 0; length <= whole.size(); ++length) {
    if (length == whole.size()) continue;
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // load reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(length));
    vp::printer_memory target;
    // A marker in a fresh target: a load that filled it while reading would overwrite this or
    // leave graphics behind.
    target.user_nv[5] = 'k';
    EXPECT_FALSE(vp::load_nv_state(path, target, problem)) << length;
    EXPECT_EQ(target.user_nv[5], 'k');
    EXPECT_TRUE(target.nv_graphics.empty());
  }
  std::vector<char> longer = whole;
  longer.push_back(0);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(longer.data(), static_cast<std::streamsize>(longer.size()));
  EXPECT_FALSE(vp::load_nv_state(path, memory, problem));
  EXPECT_NE(problem.find("damaged"), std::string::npos);
}

}  // namespace
