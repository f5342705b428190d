// A receipt job as the printer's commands, built with the library's helper layer: what goes before
// the first page, each page's picture, and what ends a page and the job. Nothing here writes to a
// printer; every function appends to `out` and leaves it as it was when it fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "page_image.h"
#include "receipt_options.h"

namespace zolt::app {

using command_bytes = std::vector<uint8_t>;

// Reset, darkness and the drawer when it opens before the job.
bool append_job_start(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error);
// The page's printed rows as a picture (trailing blank paper left out).
bool append_page(uint32_t model_id, const page_image &page, const receipt_options &options, command_bytes &out,
                 std::string &error);
// A picture file (PNG, JPEG, BMP) scaled to the paper's width, centred; its size is checked before
// it is decoded.
bool append_picture_file(uint32_t model_id, const char *path, const receipt_options &options, command_bytes &out,
                         std::string &error);
// The cut after a page, when each page is cut.
bool append_page_end(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error);
// The cut of the job and the drawer after it.
bool append_job_end(uint32_t model_id, const receipt_options &options, command_bytes &out, std::string &error);

// Paper fed by `lines` text lines (identifying a printer).
bool append_feed_lines(uint32_t model_id, uint32_t lines, command_bytes &out, std::string &error);

// The library's message for a result code, in English.
std::string result_text(int32_t code);

}  // namespace zolt::app
