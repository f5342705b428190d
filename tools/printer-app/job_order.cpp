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

std::mutex queue_lock;
// Jobs this application held, by printer id: its own to release.
std::map<int, std::set<int>> held_by_us;
// Printers found idle at the timer's last tick.
std::set<int> idle_at_last_tick;

struct waiting_jobs {
  std::vector<int> pending;  // released, or never held
  std::vector<int> held;     // held by this application
  bool printing = false;
};

void collect(pappl_job_t *job, void *data) {
  auto *jobs = static_cast<std::pair<waiting_jobs *, const std::set<int> *> *>(data);
  const int id = papplJobGetID(job);
  switch (papplJobGetState(job)) {
    case IPP_JSTATE_PENDING:
      jobs->first->pending.push_back(id);
      break;
    case IPP_JSTATE_HELD:
      if (jobs->second->count(id)) jobs->first->held.push_back(id);
      break;
    case IPP_JSTATE_PROCESSING:
      jobs->first->printing = true;
      break;
    default:
      break;
  }
}

waiting_jobs waiting_of(pappl_printer_t *printer, const std::set<int> &ours) {
  waiting_jobs jobs;
  std::pair<waiting_jobs *, const std::set<int> *> data{&jobs, &ours};
  papplPrinterIterateActiveJobs(printer, collect, &data, 1, 0);
  return jobs;
}

// Leaves exactly the oldest waiting job pending: newer pending ones are held, the oldest released.
void order(pappl_printer_t *printer, bool only_when_idle) {
  std::lock_guard<std::mutex> hold(queue_lock);
  std::set<int> &ours = held_by_us[papplPrinterGetID(printer)];
  const waiting_jobs jobs = waiting_of(printer, ours);
  if (only_when_idle && (jobs.printing || !jobs.pending.empty())) return;
  // Jobs that vanished (cancelled, released by an operator) are no longer ours.
  std::set<int> still_held(jobs.held.begin(), jobs.held.end());
  for (auto it = ours.begin(); it != ours.end();) it = still_held.count(*it) ? std::next(it) : ours.erase(it);

  std::vector<int> all = jobs.pending;
  all.insert(all.end(), jobs.held.begin(), jobs.held.end());
  if (all.empty()) return;
  const int oldest = *std::min_element(all.begin(), all.end());
  for (int id : jobs.pending) {
    pappl_job_t *job = papplPrinterFindJob(printer, id);
    if (id != oldest && job != nullptr && papplJobHold(job, hold_owner, "indefinite", 0)) ours.insert(id);
  }
  if (ours.count(oldest)) {
    pappl_job_t *job = papplPrinterFindJob(printer, oldest);
    ours.erase(oldest);
    if (job != nullptr) papplJobRelease(job, hold_owner);
  }
}

// A job that ended without reaching this application's callbacks (refused before printing,
// cancelled) releases nothing: a printer idle for two ticks running gets its oldest held job.
// Waiting a tick matters: PAPPL starts the next job right after one ends without marking it started
// at once, and a release in that moment would have the same job started twice.
void order_idle(pappl_printer_t *printer, void *) {
  const int id = papplPrinterGetID(printer);
  bool idle_before = false;
  {
    std::lock_guard<std::mutex> hold(queue_lock);
    const waiting_jobs jobs = waiting_of(printer, held_by_us[id]);
    const bool idle = !jobs.printing && jobs.pending.empty();
    idle_before = idle_at_last_tick.count(id) != 0;
    if (idle) {
      idle_at_last_tick.insert(id);
    } else {
      idle_at_last_tick.erase(id);
    }
    if (!idle || !idle_before) return;
  }
  order(printer, true);
}

bool order_timer(pappl_system_t *system, void *) {
  papplSystemIteratePrinters(system, order_idle, nullptr);
  return true;
}

}  // namespace

void keep_jobs_in_order(pappl_system_t *system) {
  papplSystemAddTimerCallback(system, 0, release_interval_s, order_timer, nullptr);
}

void order_waiting_jobs(pappl_printer_t *printer) { order(printer, false); }

}  // namespace zolt_app
