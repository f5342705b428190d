#include "raster_job.h"

#include <memory>
#include <string>

#include "job_steps.h"
#include "page_image.h"
#include "printer_state.h"

namespace zolt::app {
namespace {

struct job_state {
  std::unique_lock<std::mutex> turn;  // held from the start of the job to its end
  const model_family *family = nullptr;
  receipt_options options;
  page_image page;
  command_bytes pending;  // job start commands wait for the first whole page
  unsigned pages = 0;     // started so far; the one in progress is number `pages`
  unsigned pages_sent = 0;
  bool failed = false;
};

job_state *state_of(pappl_job_t *job) { return static_cast<job_state *>(papplJobGetData(job)); }

// Ends the job with a message in the log and on the job; nothing more is sent for it.
bool fail(pappl_job_t *job, job_state *state, const std::string &why) {
  state->failed = true;
  return fail_job(job, why);
}

bool tone_of(const cups_page_header2_t &header, raster_tone &tone) {
  if (header.cupsBitsPerPixel == 1 && header.cupsBitsPerColor == 1) {
    tone = raster_tone::black_one_bit;
    return true;
  }
  if (header.cupsBitsPerPixel != 8 || header.cupsBitsPerColor != 8) return false;
  switch (header.cupsColorSpace) {
    case CUPS_CSPACE_W:
    case CUPS_CSPACE_SW:
      tone = raster_tone::grey_eight_bit;
      return true;
    case CUPS_CSPACE_K:
      tone = raster_tone::black_eight_bit;
      return true;
    default:
      return false;
  }
}

bool send(pappl_job_t *job, job_state *state, pappl_device_t *device, command_bytes &bytes) {
  if (send_bytes(job, device, bytes)) return true;
  state->failed = true;
  return false;
}

}  // namespace

// PAPPL calls the end of the job only after a start that succeeded: a start that fails cleans up.
bool raster_start_job(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *) {
  const model_family *family = family_of(job);
  if (family == nullptr) return false;
  auto state = std::make_unique<job_state>();
  if (!take_turn(job, state->turn, second_start::fail)) return false;
  state->family = family;
  state->options = options_of(job, options);
  std::string error;
  if (!append_job_start(family->model_id, state->options, state->pending, error)) {
    const next_job_on_exit next{job};
    return fail(job, state.get(), error);
  }
  papplJobSetData(job, state.release());
  return true;
}

bool raster_start_page(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *, unsigned) {
  job_state *state = state_of(job);
  if (state == nullptr || state->failed) return false;
  const unsigned page = ++state->pages;
  const cups_page_header2_t &header = options->header;
  papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "Page %u header: %ux%u, %u bytes a row, %u bits", page, header.cupsWidth,
              header.cupsHeight, header.cupsBytesPerLine, header.cupsBitsPerPixel);
  raster_format format;
  format.width = header.cupsWidth;
  format.height = header.cupsHeight;
  format.bytes_per_line = header.cupsBytesPerLine;
  format.dots_per_inch = header.HWResolution[1] == header.HWResolution[0] ? header.HWResolution[0] : 0;
  if (!tone_of(header, format.tone)) {
    return fail(job, state,
                "Page " + std::to_string(page) + " has " + std::to_string(header.cupsBitsPerPixel) +
                    "-bit colour space " + std::to_string(header.cupsColorSpace) +
                    "; the printer takes 1-bit black or 8-bit grey pages.");
  }
  std::string error;
  if (!state->page.start(format, state->family->dots_per_line, state->family->dots_per_inch, error)) {
    return fail(job, state, "Page " + std::to_string(page) + " refused: " + error + ".");
  }
  return true;
}

bool raster_write_line(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *, unsigned y,
                       const unsigned char *line) {
  job_state *state = state_of(job);
  if (state == nullptr || state->failed) return false;
  std::string error;
  if (!state->page.add_row(y, line, error)) return fail(job, state, "Raster refused: " + error + ".");
  return true;
}

bool raster_end_page(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *device, unsigned) {
  job_state *state = state_of(job);
  if (state == nullptr || state->failed) return false;
  const unsigned page = state->pages;
  std::string error;
  if (!state->page.complete(error)) {
    return fail(job, state, "Page " + std::to_string(page) + " is incomplete: " + error + "; nothing of it was sent.");
  }
  const uint32_t model = state->family->model_id;
  if (!append_page(model, state->page, state->options, state->pending, error) ||
      !append_page_end(model, state->options, state->pending, error)) {
    return fail(job, state, "Page " + std::to_string(page) + " could not be converted: " + error + ".");
  }
  if (!send(job, state, device, state->pending)) return false;
  ++state->pages_sent;
  return true;
}

bool raster_end_job(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *device) {
  const next_job_on_exit next{job};
  const std::unique_ptr<job_state> state(state_of(job));
  if (state == nullptr) return false;
  papplJobSetData(job, nullptr);
  // PAPPL ends a job it found bad data in with this call too: then, as for a job without a page,
  // nothing is sent (not even the reset waiting for the first page).
  if (state->failed || papplJobGetState(job) == IPP_JSTATE_ABORTED) return false;
  if (state->pages_sent == 0) return true;
  std::string error;
  if (!append_job_end(state->family->model_id, state->options, state->pending, error)) {
    return fail(job, state.get(), "The end of the job could not be built: " + error + ".");
  }
  return send(job, state.get(), device, state->pending) && wait_until_printed(job, device);
}

}  // namespace zolt::app
