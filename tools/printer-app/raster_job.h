// PAPPL's raster callbacks: each page of a PWG or Apple raster document (what CUPS sends) is
// collected, checked and turned into the printer's commands; a page goes out only when it is whole,
// and the job is complete only when the printer has printed it.
#pragma once

#include <pappl/pappl.h>

namespace zolt::app {

bool raster_start_job(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *device);
bool raster_start_page(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *device, unsigned page);
bool raster_write_line(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *device, unsigned y,
                       const unsigned char *line);
bool raster_end_page(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *device, unsigned page);
bool raster_end_job(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *device);

}  // namespace zolt::app
