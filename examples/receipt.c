/* Prints a short receipt through the public API.
 * Usage: zolt_example_receipt [--model NAME] PORT
 *   PORT is an IO port description, such as socket://192.168.1.20:9100 or file:/tmp/receipt.bin.
 *   NAME is a model name of the catalogue (default K1001-A). */
#include <stdio.h>
#include <string.h>

#include <zolt/zolt.h>

#include "print_utf16.h"

/* Reports a failed call: the result code's name, number and description, then the library's message
 * for users (in the user's language). */
static int32_t report(const char *call, int32_t result) {
  zolt_wchar message[256];
  /* Success passes through silently, so every call can be wrapped in report and its result still
     tested. */
  if (result == PRT_OK) return result;
  fprintf(stderr, "%s failed with %s (%ld): %s\n  ", call, zolt_result_name(result), (long)result,
          zolt_result_describe(result));
  /* The size leaves out the last element, which is then set to zero, so the text is terminated
     even if the message fills the rest. */
  if (PrtFormatError(result, 0, message, 0, sizeof message - sizeof message[0]) == PRT_OK) {
    message[255] = 0;
    write_utf16(stderr, message);
  }
  fputc('\n', stderr);
  return result;
}

/* Prices are whole cents, so the total adds up exactly and is split into units and cents only for
   printing. */
struct item {
  const char *name;
  long cents;
};

static const struct item items[] = {
    {"Coffee, large", 380},
    {"Croissant", 245},
    {"Orange juice", 310},
};

/* Needs a printer whose port is already open. The first failing call ends the receipt and its
   result is returned, so nothing is fed or cut after an error. */
static int32_t print_receipt(PRT_HANDLE printer) {
  char line[64];
  long total = 0;
  size_t i;
  int32_t result;

  if ((result = report("PrtPrinterInitialize", PrtPrinterInitialize(printer))) != PRT_OK) return result;
  if ((result = report("PrtSetCharacterSet", PrtSetCharacterSet(printer, 437))) != PRT_OK) return result;
  result = PrtPrintTextA(printer, "CORNER CAFE\n", ZOLT_ALIGN_CENTRE, TEXT_STYLE_BOLD, ZOLT_TEXT_SIZE_DOUBLE);
  if (report("PrtPrintTextA", result) != PRT_OK) return result;
  result = PrtPrintTextA(printer, "12 Harbour Street\n\n", ZOLT_ALIGN_CENTRE, 0, ZOLT_TEXT_SIZE_NORMAL);
  if (report("PrtPrintTextA", result) != PRT_OK) return result;

  for (i = 0; i < sizeof items / sizeof items[0]; ++i) {
    /* The name is padded to 24 columns and the amount takes 8 more, so prices line up with the
       total below: 380 becomes 3 and 80, printed as "    3.80". */
    snprintf(line, sizeof line, "%-24s%5ld.%02ld\n", items[i].name, items[i].cents / 100, items[i].cents % 100);
    total += items[i].cents;
    if ((result = report("PrtPrintTextA", PrtPrintTextA(printer, line, ZOLT_ALIGN_LEFT, 0, ZOLT_TEXT_SIZE_NORMAL))) != PRT_OK) return result;
  }
  snprintf(line, sizeof line, "%-24s%5ld.%02ld\n", "TOTAL", total / 100, total % 100);
  if ((result = report("PrtPrintTextA", PrtPrintTextA(printer, line, ZOLT_ALIGN_LEFT, TEXT_STYLE_BOLD, ZOLT_TEXT_SIZE_NORMAL))) != PRT_OK) {
    return result;
  }
  result = PrtPrintTextA(printer, "\nThank you!\n", ZOLT_ALIGN_CENTRE, 0, ZOLT_TEXT_SIZE_NORMAL);
  if (report("PrtPrintTextA", result) != PRT_OK) return result;

  if ((result = report("PrtFeedLine", PrtFeedLine(printer, 4))) != PRT_OK) return result;
  return report("PrtCutPaper", PrtCutPaper(printer, ZOLT_CUT_FULL, 0));
}

int main(int argc, char **argv) {
  const char *model = "K1001-A";
  const char *port = NULL;
  PRT_HANDLE printer = NULL;
  int32_t result;
  int i;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--model") == 0 && i + 1 < argc) {
      model = argv[++i];
    } else if (port == NULL && argv[i][0] != '-') {
      /* Only the first word without a leading dash is taken as the port. A second one, an unknown
         option or a --model with no name after it clears port and so leads to the usage text. */
      port = argv[i];
    } else {
      port = NULL;
      break;
    }
  }
  if (port == NULL) {
    fprintf(stderr, "usage: %s [--model NAME] PORT   (for example file:/tmp/receipt.bin)\n", argv[0]);
    return 2;
  }

  if ((result = report("PrtPrinterCreatorA", PrtPrinterCreatorA(&printer, model))) != PRT_OK) return 1;
  /* If the port does not open, printing and closing are skipped, but the printer is still
     destroyed below. */
  result = report("PrtPortOpenA", PrtPortOpenA(printer, port));
  if (result == PRT_OK) {
    result = print_receipt(printer);
    /* The port is closed even after a failed receipt. A failed close counts only if printing
       succeeded, so the earlier error is kept. */
    if (report("PrtPortClose", PrtPortClose(printer)) != PRT_OK && result == PRT_OK) result = PRT_ERR_IO;
  }
  /* A failure here is reported but leaves the exit status as it was. */
  report("PrtPrinterDestroy", PrtPrinterDestroy(printer));
  return result == PRT_OK ? 0 : 1;
}
