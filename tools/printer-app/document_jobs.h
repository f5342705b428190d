// Jobs whose document is printed whole: one already in the printer's commands (a raw queue, a
// point-of-sale program), sent as it is; and a picture file (PNG, JPEG, BMP), which the library's
// picture pipeline reads (checking its size before decoding it), scales to the paper and dithers.
#pragma once

#include <pappl/pappl.h>

namespace zolt::app {

// The picture formats printed through the library, for PAPPL's filter table.
inline constexpr const char *picture_formats[] = {"image/png", "image/jpeg", "image/bmp"};

// PAPPL's print-file callback for raw documents.
bool print_raw_file(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *device);

// PAPPL's MIME filter callback for picture files (in place of PAPPL's own decoders).
bool print_picture_file(pappl_job_t *job, pappl_device_t *device, void *context);

}  // namespace zolt::app
