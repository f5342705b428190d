#include "job_steps.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "job_order.h"

namespace zolt::app {
namespace {

using job_key = std::pair<int, int>;  // printer id, job id
using steady = std::chrono::steady_clock;

// How long PAPPL's other starts of a job may take to come in (see take_turn).
constexpr auto late_start_window = std::chrono::milliseconds(500);

struct first_start {
  steady::time_point at;
  bool job_thread = false;       // a thread of PAPPL's for the job, not a client's
  bool may_start_again = false;  // PAPPL may still start it again: not let go before the window
};

struct printer_threads {
  std::mutex turn;
  int live = 0;                     // job threads of first starts that have not ended
  steady::time_point last_start;    // the latest first start of one of its jobs
  steady::time_point last_together; // the latest moment two of its job threads ran at once
};

std::mutex registry_lock;
std::condition_variable thread_ended;
std::map<int, printer_threads> printers;
std::deque<job_key> started;              // the latest jobs started, oldest first
std::map<job_key, first_start> running;  // jobs whose first start's thread has not ended
constexpr size_t remembered_jobs = 1000;

job_key key_of(pappl_job_t *job) { return {papplPrinterGetID(papplJobGetPrinter(job)), papplJobGetID(job)}; }

// The jobs a thread started first, forgotten as the thread ends: only then has PAPPL completed
// them (it does so after the last callback returned, in the same thread).
struct jobs_of_this_thread {
  std::vector<job_key> keys;
  ~jobs_of_this_thread() {
    {
      std::lock_guard<std::mutex> hold(registry_lock);
      for (const job_key &key : keys) {
        const auto found = running.find(key);
        if (found == running.end()) continue;
        printer_threads &p = printers[key.first];
        if (found->second.job_thread && p.live-- > 1) p.last_together = steady::now();
        running.erase(found);
      }
    }
    thread_ended.notify_all();
  }
};
thread_local jobs_of_this_thread this_thread_jobs;

}  // namespace

// PAPPL 1.3 starts a job twice, or three times, when several of its job checks meet while the job
// is pending: jobs that arrive together at an idle printer, or a job released while two job
// threads of the printer run (those arrivals start two jobs at once, and each thread's end
// checks for jobs). Each start runs the job's callbacks in a thread of its own, and each thread
// that returns to PAPPL completes the job once more: it ends "aborted", listed twice among the
// completed jobs (and freed twice when they are cleaned up). The first start prints; a later one
// waits until the first one's thread has ended (PAPPL has completed the job) and then ends its
// thread without returning to PAPPL. A later start that comes after PAPPL completed the job would
// make it processing again, which only completing it again undoes: so where other starts may
// come, the job is not let go before they have had time to come in. A job alone at its printer,
// as CUPS sends them, or released while one job thread ran, goes at once.
bool take_turn(pappl_job_t *job, std::unique_lock<std::mutex> &turn, second_start second) {
  const job_key key = key_of(job);
  std::unique_lock<std::mutex> hold(registry_lock);
  if (std::find(started.begin(), started.end(), key) == started.end()) {
    started.push_back(key);
    if (started.size() > remembered_jobs) started.pop_front();
    const steady::time_point now = steady::now();
    printer_threads &p = printers[key.first];
    first_start &first = running[key];
    first.at = now;
    first.job_thread = second == second_start::end_thread;
    if (first.job_thread && ++p.live > 1) p.last_together = now;
    const bool others_near = now - p.last_start < late_start_window ||
                             papplPrinterGetNumberOfActiveJobs(papplJobGetPrinter(job)) > 1;
    const bool threads_together = now - p.last_together < late_start_window;
    p.last_start = now;
    this_thread_jobs.keys.push_back(key);
    hold.unlock();
    turn = std::unique_lock<std::mutex>(p.turn);
    const bool released = job_started(job);
    hold.lock();
    first.may_start_again = first.job_thread && (released ? threads_together : others_near);
    return true;
  }
  thread_ended.wait(hold, [&] { return running.count(key) == 0; });
  hold.unlock();
  if (second == second_start::end_thread && papplJobGetState(job) >= IPP_JSTATE_CANCELED) {
    papplLogJob(job, PAPPL_LOGLEVEL_INFO, "PAPPL started this job a second time; the second start ends here.");
    pthread_exit(nullptr);
  }
  papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "PAPPL started this job again after it ended; it is not printed again.");
  return false;
}

next_job_on_exit::~next_job_on_exit() {
  steady::time_point until{};
  {
    std::lock_guard<std::mutex> hold(registry_lock);
    const auto found = running.find(key_of(job));
    if (found != running.end() && found->second.may_start_again) until = found->second.at + late_start_window;
  }
  std::this_thread::sleep_until(until);
  order_waiting_jobs(papplJobGetPrinter(job));
}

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

}  // namespace zolt::app
