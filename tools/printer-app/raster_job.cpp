#include "raster_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "job_order.h"
#include "model_families.h"
#include "page_image.h"
#include "printer_state.h"
#include "receipt_commands.h"

namespace zolt_app {
namespace {

// One job of a printer at a time in these callbacks, and each job once: PAPPL 1.3 can run two
// job threads for one printer, even for the same job (see job_order.h); their output must not mix
// and a job must not print twice.
struct printer_jobs {
  std::mutex turn;
  std::deque<int> started;  // the latest job ids started, oldest first
};

std::mutex registry_lock;
std::map<int, printer_jobs> jobs_of_printer;
constexpr size_t remembered_jobs = 1000;

printer_jobs &jobs_of(pappl_job_t *job) {
  std::lock_guard<std::mutex> hold(registry_lock);
  return jobs_of_printer[papplPrinterGetID(papplJobGetPrinter(job))];
}

// Waits for the printer's turn; false (with the turn released) for a job that was started before.
bool take_turn(pappl_job_t *job, std::unique_lock<std::mutex> &turn) {
  printer_jobs &jobs = jobs_of(job);
  turn = std::unique_lock<std::mutex>(jobs.turn);
  const int id = papplJobGetID(job);
  if (std::find(jobs.started.begin(), jobs.started.end(), id) != jobs.started.end()) {
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "PAPPL started this job a second time; it is not printed again.");
    turn.unlock();
    return false;
  }
  jobs.started.push_back(id);
  if (jobs.started.size() > remembered_jobs) jobs.started.pop_front();
  return true;
}

struct job_state {
  std::unique_lock<std::mutex> turn;  // held from the start of the job to its end
  const model_family *family = nullptr;
  receipt_options options;
  page_image page;
  command_bytes pending;  // job start commands wait for the first whole page
  unsigned pages = 0;     // started so far; the one in progress is number `pages`
  bool failed = false;
};

// Whatever way a job ends, the next one in order may go.
struct next_job_on_exit {
  pappl_job_t *job;
  ~next_job_on_exit() { order_waiting_jobs(papplJobGetPrinter(job)); }
};

job_state *state_of(pappl_job_t *job) { return static_cast<job_state *>(papplJobGetData(job)); }

// Ends the job with a message in the log and on the job; nothing more is sent for it.
bool fail(pappl_job_t *job, job_state *state, const std::string &why) {
  papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", why.c_str());
  papplJobSetMessage(job, "%s", why.c_str());
  if (state != nullptr) state->failed = true;
  return false;
}

// The options of a job: each keyword's own default, then the printer's defaults (set in the web
// interface or with Set-Printer-Attributes), then what the job asked for; and the darkness.
receipt_options options_of(pappl_job_t *job, const pappl_pr_options_t *options) {
  receipt_options out;
  ipp_t *driver_attributes = papplPrinterGetDriverAttributes(papplJobGetPrinter(job));
  for (const keyword_option &option : keyword_options()) {
    apply_keyword(out, option.name, option.keywords.front());
    const std::string default_name = std::string(option.name) + "-default";
    ipp_attribute_t *printer_default = ippFindAttribute(driver_attributes, default_name.c_str(), IPP_TAG_KEYWORD);
    if (printer_default != nullptr) apply_keyword(out, option.name, ippGetString(printer_default, 0, nullptr));
  }
  ippDelete(driver_attributes);
  for (int i = 0; i < options->num_vendor; ++i) {
    papplLogJob(job, PAPPL_LOGLEVEL_DEBUG, "%s=%s", options->vendor[i].name, options->vendor[i].value);
    if (!apply_keyword(out, options->vendor[i].name, options->vendor[i].value)) {
      papplLogJob(job, PAPPL_LOGLEVEL_WARN, "Ignoring %s=%s.", options->vendor[i].name, options->vendor[i].value);
    }
  }
  // print-darkness (-100 .. 100) shifts the printer's configured darkness (0 .. 100).
  const int percent = options->darkness_configured + options->print_darkness / 2;
  out.darkness_level = darkness_level_of(percent);
  out.set_darkness = out.darkness_level != 0;
  if (options->print_color_mode == PAPPL_COLOR_MODE_BI_LEVEL) out.threshold = true;
  return out;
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
  if (bytes.empty()) return true;
  if (papplDeviceWrite(device, bytes.data(), bytes.size()) < 0) {
    return fail(job, state, "The printer took only part of the job; see the device messages above.");
  }
  papplDeviceFlush(device);
  bytes.clear();
  return true;
}

}  // namespace

bool raster_start_job(pappl_job_t *job, pappl_pr_options_t *options, pappl_device_t *) {
  const model_family *family = family_by_driver(papplPrinterGetDriverName(papplJobGetPrinter(job)));
  if (family == nullptr) return fail(job, nullptr, "The printer's driver is not one of this application's.");
  auto *state = new job_state;
  if (!take_turn(job, state->turn)) {
    delete state;
    return false;
  }
  state->family = family;
  state->options = options_of(job, options);
  papplJobSetData(job, state);
  std::string error;
  if (!append_job_start(family->model_id, state->options, state->pending, error)) return fail(job, state, error);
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
  return send(job, state, device, state->pending);
}

bool raster_end_job(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *device) {
  const next_job_on_exit next{job};
  job_state *state = state_of(job);
  if (state == nullptr) return false;
  papplJobSetData(job, nullptr);
  bool ok = !state->failed;
  std::string error;
  if (ok && !append_job_end(state->family->model_id, state->options, state->pending, error)) {
    ok = fail(job, state, "The end of the job could not be built: " + error + ".");
  }
  // Job start commands of a job without a whole page stay unsent.
  if (ok) ok = send(job, state, device, state->pending) && wait_until_printed(job, device);
  delete state;
  return ok;
}

bool print_raw_file(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *device) {
  std::unique_lock<std::mutex> turn;
  if (!take_turn(job, turn)) return false;
  const next_job_on_exit next{job};
  const int fd = open(papplJobGetFilename(job), O_RDONLY);
  if (fd < 0) return fail(job, nullptr, std::string("Unable to open the job's file: ") + std::strerror(errno));
  char buffer[65536];
  ssize_t got = 0;
  bool ok = true;
  while (ok && (got = read(fd, buffer, sizeof buffer)) > 0) {
    ok = papplDeviceWrite(device, buffer, static_cast<size_t>(got)) >= 0;
  }
  close(fd);
  if (!ok || got < 0) return fail(job, nullptr, "The job could not be sent whole.");
  papplDeviceFlush(device);
  papplJobSetImpressions(job, 1);
  if (!wait_until_printed(job, device)) return false;
  papplJobSetImpressionsCompleted(job, 1);
  return true;
}

}  // namespace zolt_app
