// The picture path fed fuzzed file bytes of one format: the format's signature is put in front when
// the input lacks it, so that the fuzzer works on what follows it. The first bytes choose the
// options and the model. Every result comes from the set the operations give; a failure leaves the
// helper exactly as it was; a success's dots are as wide as the paper (or the picture, left-aligned)
// and the command carries them.
#pragma once

#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "zolt/zolt_image.h"

namespace zolt::fuzz {

inline void run_picture(const uint8_t *data, size_t size, const uint8_t *signature, size_t signature_size) {
  static constexpr uint32_t models[] = {0x1001, 0x1101, 0x1011, 0x1191};
  reader in(data, size);
  const uint8_t choice = in.u8();
  const uint8_t width_choice = in.u8();
  zolt_picture_options options;
  zolt_picture_options_init(&options);
  options.dither = choice % 4;
  options.output = (choice >> 2) % 6;
  options.align = (choice >> 5) % 3;
  options.width = width_choice < 64 ? ZOLT_PICTURE_OWN_SIZE : width_choice < 128 ? ZOLT_PICTURE_PAPER_WIDTH : width_choice;
  const uint32_t model = models[(choice >> 7) * 2 + (width_choice & 1)];

  std::vector<uint8_t> file;
  if (in.rest_size() < signature_size || std::memcmp(in.rest(), signature, signature_size) != 0) {
    file.assign(signature, signature + signature_size);
  }
  file.insert(file.end(), in.rest(), in.rest() + in.rest_size());

  zolt_helper *helper = nullptr;
  FUZZ_CHECK(zolt_helper_creator2(&helper, model) == PRT_OK);
  const zolt_picture_source source = zolt_picture_encoded(file.data(), file.size());
  const int32_t result = zolt_helper_add_picture(helper, &source, &options);
  FUZZ_CHECK(result == PRT_OK || result == PRT_ERR_IMAGE_READ || result == PRT_ERR_IMAGE_LOAD ||
             result == PRT_ERR_IMAGE_SIZE || result == PRT_ERR_NO_MEMORY || result == PRT_ERR_MODEL_TYPE);
  if (result != PRT_OK) {
    FUZZ_CHECK(helper->data_length == 0);
  } else {
    zolt_dot_image dots{};
    FUZZ_CHECK(zolt_picture_render(helper, &source, &options, &dots) == PRT_OK);
    const int32_t paper = static_cast<int32_t>(helper->capabilities->dots_per_line);
    FUZZ_CHECK(dots.width >= 1 && dots.width <= paper && dots.height >= 1);
    FUZZ_CHECK(options.align == ZOLT_PICTURE_ALIGN_LEFT || dots.width == paper);
    FUZZ_CHECK(helper->data_length > 0);
    // Plain raster and graphics carry every dot byte.
    if (options.output == ZOLT_PICTURE_OUTPUT_RASTER || options.output == ZOLT_PICTURE_OUTPUT_GRAPHICS) {
      FUZZ_CHECK(uint64_t{helper->data_length} >= uint64_t{dots.stride} * uint64_t(dots.height));
    }
    zolt_dot_image_release(&dots);
  }
  zolt_helper_destroy(helper);
}

}  // namespace zolt::fuzz
