/* An application built against the installed library, found by pkg-config or find_package. */
#include <zolt/zolt.h>

int main(void) {
  PRT_HANDLE printer = 0;
  int32_t result = PrtPrinterCreatorA(&printer, "K1001-A");
  if (result != PRT_OK) return 1;
  return PrtPrinterDestroy(printer) == PRT_OK ? 0 : 1;
}
