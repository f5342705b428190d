#include "job_order.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace zolt::app {
namespace {

constexpr const char *hold_owner = "zolt-printer-app";
constexpr int release_interval_s = 1;

struct printer_order {
  std::set<int> held_by_us;      // jobs this application held: its own to release
  std::set<int> released;        // jobs it released, not started yet
  bool holding_new_jobs = false;  // PAPPL's hold-new-jobs, set here while jobs print or wait
  bool idle_at_last_tick = false;
};

std::mutex order_lock;
std::map<int, printer_order> orders;

struct waiting_jobs {
  std::vector<int> pending;  // released, or never held
  std::vector<int> held;     // held by this application, or by hold-new-jobs while it arrived
  std::vector<int> unready;  // made by Create-Job, its document still to come
  bool printing = false;
};

struct scan {
  waiting_jobs *jobs;
  const std::set<int> *ours;
};

void collect(pappl_job_t *job, void *data) {
  auto *s = static_cast<scan *>(data);
  const int id = papplJobGetID(job);
  // A job made by Create-Job has no document until Send-Document: it is not ready to print. PAPPL
  // keeps it held meanwhile, but its release of held new jobs makes it pending all the same.
  const bool ready = papplJobGetFilename(job) != nullptr;
  switch (papplJobGetState(job)) {
    case IPP_JSTATE_PENDING:
      (ready ? s->jobs->pending : s->jobs->unready).push_back(id);
      break;
    case IPP_JSTATE_HELD:
      // A job its sender (or an operator) held carries job-hold-until: it stays theirs.
      if (s->ours->count(id) || (papplJobGetReasons(job) & PAPPL_JREASON_JOB_HOLD_UNTIL_SPECIFIED) == 0) {
        (ready ? s->jobs->held : s->jobs->unready).push_back(id);
      }
      break;
    case IPP_JSTATE_PROCESSING:
      s->jobs->printing = true;
      break;
    default:
      break;
  }
}

waiting_jobs waiting_of(pappl_printer_t *printer, const std::set<int> &ours) {
  waiting_jobs jobs;
  scan s{&jobs, &ours};
  papplPrinterIterateActiveJobs(printer, collect, &s, 1, 0);
  return jobs;
}

void stop_holding_new_jobs(pappl_printer_t *printer, printer_order &o) {
  if (!o.holding_new_jobs) return;
  o.holding_new_jobs = false;
  papplPrinterReleaseHeldNewJobs(printer, hold_owner);
}

// Leaves exactly the oldest waiting job free to start. Every other waiting job is held by us: jobs
// PAPPL held as they came (hold-new-jobs, or Create-Job waiting for its document) get our hold
// too, so that PAPPL's release of held new jobs starts none of them (one without a document least
// of all). With nothing left waiting, new jobs queue as PAPPL's again.
void order(pappl_printer_t *printer, printer_order &o) {
  const waiting_jobs jobs = waiting_of(printer, o.held_by_us);
  std::set<int> waiting(jobs.held.begin(), jobs.held.end());
  waiting.insert(jobs.unready.begin(), jobs.unready.end());
  for (auto it = o.held_by_us.begin(); it != o.held_by_us.end();) {
    it = waiting.count(*it) ? std::next(it) : o.held_by_us.erase(it);
  }
  auto hold = [&](int id) {
    pappl_job_t *job = papplPrinterFindJob(printer, id);
    if (job != nullptr && (o.held_by_us.count(id) || papplJobHold(job, hold_owner, "indefinite", 0))) {
      o.held_by_us.insert(id);
    }
  };
  for (int id : jobs.unready) hold(id);
  std::vector<int> ready = jobs.pending;
  ready.insert(ready.end(), jobs.held.begin(), jobs.held.end());
  if (ready.empty()) {
    if (jobs.unready.empty()) stop_holding_new_jobs(printer, o);
    return;
  }
  const int oldest = *std::min_element(ready.begin(), ready.end());
  for (int id : ready) {
    if (id != oldest) hold(id);
  }
  pappl_job_t *job = papplPrinterFindJob(printer, oldest);
  o.held_by_us.erase(oldest);
  if (job != nullptr && papplJobGetState(job) == IPP_JSTATE_HELD) {
    o.released.insert(oldest);
    papplJobRelease(job, hold_owner);
  }
}

void order_idle(pappl_printer_t *printer, void *) {
  std::lock_guard<std::mutex> hold(order_lock);
  printer_order &o = orders[papplPrinterGetID(printer)];
  const waiting_jobs jobs = waiting_of(printer, o.held_by_us);
  const bool idle = !jobs.printing && jobs.pending.empty();
  const bool idle_before = o.idle_at_last_tick;
  o.idle_at_last_tick = idle;
  if (idle && idle_before && (!jobs.held.empty() || !jobs.unready.empty() || o.holding_new_jobs)) order(printer, o);
}

bool order_timer(pappl_system_t *system, void *) {
  papplSystemIteratePrinters(system, order_idle, nullptr);
  return true;
}

}  // namespace

void keep_jobs_in_order(pappl_system_t *system) {
  papplSystemAddTimerCallback(system, 0, release_interval_s, order_timer, nullptr);
}

void order_waiting_jobs(pappl_printer_t *printer) {
  std::lock_guard<std::mutex> hold(order_lock);
  order(printer, orders[papplPrinterGetID(printer)]);
}

bool job_started(pappl_job_t *job) {
  pappl_printer_t *printer = papplJobGetPrinter(job);
  std::lock_guard<std::mutex> hold(order_lock);
  printer_order &o = orders[papplPrinterGetID(printer)];
  if (!o.holding_new_jobs) o.holding_new_jobs = papplPrinterHoldNewJobs(printer);
  return o.released.erase(papplJobGetID(job)) > 0;
}

}  // namespace zolt::app
