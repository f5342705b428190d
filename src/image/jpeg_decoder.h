// JPEG through libjpeg(-turbo): grey and colour files are decoded straight to grey (the chroma is
// never expanded), CMYK ones to colour first. The source is read through a small buffer; the
// decoder's memory is capped.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "image/byte_source.h"
#include "image/picture_rows.h"

namespace zolt {

class jpeg_decoder final : public picture_rows {
 public:
  jpeg_decoder() noexcept;
  ~jpeg_decoder() override;
  // Reads the header and checks the size against the ceiling; PRT_ERR_IMAGE_READ for a damaged
  // file, PRT_ERR_IMAGE_SIZE for one too large.
  int32_t open(byte_source &source) noexcept;
  int32_t read_row(float *out) noexcept override;

  struct failure_exit {
    jpeg_error_mgr manager;
    jmp_buf back;
  };
  struct input {
    jpeg_source_mgr manager;
    byte_source *bytes;
    JOCTET buffer[16384];
  };

 private:
  jpeg_decompress_struct jpeg_{};
  failure_exit errors_{};
  input input_{};
  bool created_ = false;
  bool started_ = false;
  bool cmyk_ = false;
  owned<uint8_t> row_;
};

}  // namespace zolt
