// An application in C++ built against the installed library, shared or static (see consumer.c):
// makes a command into its own buffer and compares the bytes.
#include <zolt/zolt.h>

#include <cstdio>
#include <string>
#include <vector>

#if ZOLT_CONSUMER_STATIC != defined(ZOLT_STATIC_DEFINE)
#error "ZOLT_STATIC_DEFINE comes with the static library and only with it"
#endif

int main() {
  zolt_helper *helper = nullptr;
  if (zolt_helper_creator2(&helper, 0x1001) != PRT_OK) return 1;
  const int32_t result = zolt_helper_add_cut_paper(helper, 0);
  const std::vector<uint8_t> bytes(helper->buffer, helper->buffer + helper->data_length);
  zolt_helper_destroy(helper);
  const std::vector<uint8_t> cut = {0x1D, 0x56, 0x00};
  if (result != PRT_OK || bytes != cut) {
    std::fprintf(stderr, "cut: result %d (%s), %zu bytes\n", result, zolt_result_name(result), bytes.size());
    return 1;
  }
  return std::string(zolt_version()) == ZOLT_VERSION_STRING ? 0 : 1;
}
