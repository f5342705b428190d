// Where the last failure of each thread was made, for zolt_last_error_origin. Both libraries note
// their failures here (ZOLT_FAIL in foundation/result_flow.h).
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "foundation/result_flow.h"

namespace {

struct origin {
  int32_t code;
  const char *file;  // __FILE__ of the place: a string of static storage
  uint32_t line;
};

thread_local origin last{};

// -1: not looked at yet; 0: off; 1: on.
std::atomic<int> tracing{-1};

bool tracing_on() noexcept {
  int state = tracing.load(std::memory_order_relaxed);
  if (state < 0) {
#ifdef NDEBUG
    const char *setting = std::getenv("ZOLT_TRACE_ERRORS");
    state = setting != nullptr && std::strcmp(setting, "1") == 0 ? 1 : 0;
#else
    state = 1;
#endif
    tracing.store(state, std::memory_order_relaxed);
  }
  return state == 1;
}

// The path from the project's top: "src/helper/command.h" rather than the build machine's path.
const char *from_top(const char *file) noexcept {
  const char *best = file;
  for (const char *folder : {"/src/", "/io/"}) {
    for (const char *at = std::strstr(file, folder); at != nullptr; at = std::strstr(at + 1, folder)) {
      if (at + 1 > best) best = at + 1;
    }
  }
  return best;
}

}  // namespace

extern "C" void zolt_note_error_origin(int32_t code, const char *file, uint32_t line) noexcept {
  if (code != PRT_OK && tracing_on()) last = {code, file, line};
}

extern "C" int32_t zolt_last_error_origin(const char **file, uint32_t *line) noexcept {
  if (file != nullptr) *file = last.code != PRT_OK ? from_top(last.file) : "";
  if (line != nullptr) *line = last.line;
  return last.code;
}

extern "C" void zolt_trace_errors(int on) noexcept { tracing.store(on < 0 ? -1 : on ? 1 : 0, std::memory_order_relaxed); }
