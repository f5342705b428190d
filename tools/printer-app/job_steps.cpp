#include "job_steps.h"

#include <algorithm>
#include <deque>
#include <map>

#include "job_order.h"

namespace zolt_app {
namespace {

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

}  // namespace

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
  job_started(papplJobGetPrinter(job));
  return true;
}

next_job_on_exit::~next_job_on_exit() { order_waiting_jobs(papplJobGetPrinter(job)); }

const model_family *family_of(pappl_job_t *job) {
  const model_family *family = family_by_driver(papplPrinterGetDriverName(papplJobGetPrinter(job)));
  if (family == nullptr) fail_job(job, "The printer's driver is not one of this application's.");
  return family;
}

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

bool fail_job(pappl_job_t *job, const std::string &why) {
  papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", why.c_str());
  papplJobSetMessage(job, "%s", why.c_str());
  return false;
}

bool send_bytes(pappl_job_t *job, pappl_device_t *device, command_bytes &bytes) {
  if (bytes.empty()) return true;
  if (papplDeviceWrite(device, bytes.data(), bytes.size()) < 0) {
    return fail_job(job, "The printer took only part of the job; see the device messages above.");
  }
  papplDeviceFlush(device);
  bytes.clear();
  return true;
}

}  // namespace zolt_app
