/* Shows a model's capability record and a result code's message in English and Chinese.
 * Usage: zolt_example_model_info [MODEL-ID-HEX] [RESULT-CODE] */
#include <stdio.h>
#include <stdlib.h>

#include <zolt/zolt.h>

#include "print_utf16.h"

/* Builds a helper from the model id, prints the fields it exposes, destroys it, and only then
   looks up the messages, which need a code and a language but no helper. show_message formats into
   a local buffer one element larger than the size it passes, so the zero written at the end cuts
   off no text, and returns 1 on failure so that main can combine results. */
static int show_message(int32_t code, uint32_t language, const char *label) {
  zolt_wchar text[256];
  int32_t result = PrtFormatError(code, language, text, 0, sizeof text - sizeof text[0]);
  text[255] = 0;
  if (result != PRT_OK) {
    fprintf(stderr, "PrtFormatError(%ld) failed with %ld\n", (long)code, (long)result);
    return 1;
  }
  printf("%s: ", label);
  write_utf16(stdout, text);
  putchar('\n');
  return 0;
}

int main(int argc, char **argv) {
  uint32_t model_id = argc > 1 ? (uint32_t)strtoul(argv[1], NULL, 16) : 0x1001u;
  int32_t code = argc > 2 ? (int32_t)strtol(argv[2], NULL, 10) : PRT_ERR_IO_NOT_OPEN;
  zolt_helper *helper = NULL;
  const model_capabilities *caps;
  int32_t result = zolt_helper_creator2(&helper, model_id);

  if (result != PRT_OK) {
    fprintf(stderr, "zolt_helper_creator2 failed with %ld\n", (long)result);
    return 1;
  }
  printf("model 0x%04lX: %s, command class 0x%08lX\n", (unsigned long)model_id, helper->model_name,
         (unsigned long)helper->command_class);
  caps = helper->capabilities;
  /* A helper can be created without a capability record, so PRT_OK above does not make this
     pointer usable. */
  if (caps != NULL) {
    printf("  vendor %s, short name \"%s\", description \"%s\"\n", caps->vendor, caps->short_name,
           caps->description);
    printf("  %lu dots per line, page mode %s, raster compression %s, vertical unit %.4f mm\n",
           (unsigned long)caps->dots_per_line, caps->page_mode_supported ? "yes" : "no",
           caps->raster_compression ? "yes" : "no", (double)caps->vertical_unit_mm);
  } else {
    printf("  not in the catalogue: no capability record, every command is refused\n");
  }
  zolt_helper_destroy(helper);

  printf("result code %ld\n", (long)code);
  /* Unlike ||, | runs both calls, so a failure in one language still leaves the other shown;
     either failure makes the exit status 1. */
  return show_message(code, 9, "  English") | show_message(code, 4, "  Chinese");
}
