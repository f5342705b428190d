#include "job_order.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace zolt_app {
namespace {

constexpr const char *hold_owner = "zolt-printer-app";
constexpr int release_interval_s = 1;

struct printer_order {
  std::set<int> held_by_us;      // jobs this application held: its own to release
  bool holding_new_jobs = false;  // PAPPL's hold-new-jobs set here, until the next job starts
  bool idle_at_last_tick = false;
};

std::mutex order_lock;
std::map<int, printer_order> orders;

struct waiting_jobs {
  std::vector<int> pending;  // released, or never held
  std::vector<int> held;     // held by this application, or by hold-new-jobs while it arrived
  bool printing = false;
};

struct scan {
  waiting_jobs *jobs;
  const std::set<int> *ours;
};

void collect(pappl_job_t *job, void *data) {
  auto *s = static_cast<scan *>(data);
  const int id = papplJobGetID(job);
  switch (papplJobGetState(job)) {
    case IPP_JSTATE_PENDING:
      s->jobs->pending.push_back(id);
      break;
    case IPP_JSTATE_HELD:
      // A job its sender (or an operator) held carries job-hold-until: it stays theirs.
      if (s->ours->count(id) || (papplJobGetReasons(job) & PAPPL_JREASON_JOB_HOLD_UNTIL_SPECIFIED) == 0) {
        s->jobs->held.push_back(id);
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

// Leaves exactly the oldest waiting job free to start; the others are held by us.
void order(pappl_printer_t *printer, printer_order &o, bool at_job_end) {
  // First, so that no job arriving from here on becomes one PAPPL might start instead.
  if (at_job_end && !o.holding_new_jobs) o.holding_new_jobs = papplPrinterHoldNewJobs(printer);
  const waiting_jobs jobs = waiting_of(printer, o.held_by_us);
  std::set<int> still_held(jobs.held.begin(), jobs.held.end());
  for (auto it = o.held_by_us.begin(); it != o.held_by_us.end();) {
    it = still_held.count(*it) ? std::next(it) : o.held_by_us.erase(it);
  }
  std::vector<int> all = jobs.pending;
  all.insert(all.end(), jobs.held.begin(), jobs.held.end());
  if (all.empty()) {
    stop_holding_new_jobs(printer, o);
    return;
  }
  const int oldest = *std::min_element(all.begin(), all.end());
  for (int id : all) {
    pappl_job_t *job = papplPrinterFindJob(printer, id);
    if (job == nullptr) continue;
    if (id == oldest) {
      if (papplJobGetState(job) == IPP_JSTATE_HELD) papplJobRelease(job, hold_owner);
      o.held_by_us.erase(id);
    } else if (!o.held_by_us.count(id) && papplJobHold(job, hold_owner, "indefinite", 0)) {
      o.held_by_us.insert(id);
    }
  }
  // Started by the timer, no job of ours comes to lift the hold: lift it now.
  if (!at_job_end) stop_holding_new_jobs(printer, o);
}

void order_idle(pappl_printer_t *printer, void *) {
  std::lock_guard<std::mutex> hold(order_lock);
  printer_order &o = orders[papplPrinterGetID(printer)];
  const waiting_jobs jobs = waiting_of(printer, o.held_by_us);
  const bool idle = !jobs.printing && jobs.pending.empty();
  const bool idle_before = o.idle_at_last_tick;
  o.idle_at_last_tick = idle;
  if (idle && idle_before && (!jobs.held.empty() || o.holding_new_jobs)) order(printer, o, false);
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
  order(printer, orders[papplPrinterGetID(printer)], true);
}

void job_started(pappl_printer_t *printer) {
  std::lock_guard<std::mutex> hold(order_lock);
  stop_holding_new_jobs(printer, orders[papplPrinterGetID(printer)]);
}

}  // namespace zolt_app
