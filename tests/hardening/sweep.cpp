/*
 * Takes the snapshots that fault sweeps compare around a failing operation, and collects the
 * figures they report. A descriptor count and a copy of the helper's buffer are taken on demand
 * and share nothing. The reported figures go into one table for the whole program, guarded by a
 * mutex, which is printed when static objects are destroyed.
 */
#include "sweep.h"

#include <dirent.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

namespace zolt::test::hardening {

int open_descriptors() {
  DIR *directory = opendir("/proc/self/fd");
  // -1 cannot be mistaken for a count, but two failed calls compare as equal.
  if (directory == nullptr) return -1;
  int count = 0;
  while (readdir(directory) != nullptr) ++count;
  closedir(directory);
  return count;
}

helper_state helper_state::of(const zolt_helper *helper) {
  helper_state state;
  state.buffer = helper->buffer;
  state.capacity = helper->capacity;
  state.data_length = helper->data_length;
  // Copies up to the capacity and not just the length, so a change in the free room shows too.
  // Without a buffer the copy stays empty.
  if (helper->buffer != nullptr) state.bytes.assign(helper->buffer, helper->buffer + helper->capacity);
  return state;
}

std::string describe(const helper_state &state) {
  std::ostringstream out;
  out << "buffer " << static_cast<const void *>(state.buffer) << ", capacity " << state.capacity << ", length "
      << state.data_length;
  return out.str();
}

namespace {

struct figures {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, uint64_t>> sites;
  // Prints without taking the mutex, so no thread may still be reporting when the program ends.
  ~figures() {
    for (const auto &[sweep, operations] : sites) {
      std::printf("%s:\n", sweep.c_str());
      for (const auto &[operation, count] : operations) std::printf("  %-52s %3llu\n", operation.c_str(),
                                                                    static_cast<unsigned long long>(count));
    }
  }
};

figures &all_figures() {
  // Built on the first report; a program that reports nothing prints nothing.
  static figures instance;
  return instance;
}

}  // namespace

void report(const std::string &sweep, const std::string &operation, uint64_t sites) {
  figures &f = all_figures();
  std::lock_guard<std::mutex> lock(f.mutex);
  // Assigns and does not add: a second report under the same two names replaces the first.
  f.sites[sweep][operation] = sites;
}

}  // namespace zolt::test::hardening
