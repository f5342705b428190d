/* The floor of the Python benchmark (bench_commands.py): the helper calls it makes through the
 * binding, made from C in the same process. Each function empties the helper it is given (one the
 * benchmark made, so that it keeps its code table between runs as the binding's does), makes its
 * `count` calls and returns the nanoseconds they took; *bytes receives the bytes built, so that the
 * caller can check that both sides built the same. A failed call gives -1. */
#include <stdint.h>
#include <string.h>
#include <time.h>

#include <zolt/zolt.h>

#define FLOOR_API __attribute__((visibility("default")))

static double now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

/* The call number `index` of a run. */
typedef int32_t (*floor_step)(zolt_helper *helper, uint32_t index, const void *context);

static double timed_run(zolt_helper *helper, uint32_t count, floor_step step, const void *context,
                        uint32_t *bytes) {
  zolt_helper_reset_data_size(helper);
  const double start = now_ns();
  for (uint32_t i = 0; i < count; ++i) {
    if (step(helper, i, context) != PRT_OK) return -1.0;
  }
  const double took = now_ns() - start;
  *bytes = helper->data_length;
  return took;
}

struct styled_lines {
  const char *const *lines;
  uint32_t alignment, style, size;
};

static int32_t styled_line(zolt_helper *helper, uint32_t index, const void *context) {
  const struct styled_lines *s = context;
  const char *line = s->lines[index];
  return zolt_helper_add_styled_text_utf8(helper, line, (uint32_t)strlen(line), s->alignment, s->style, s->size,
                                          NULL);
}

FLOOR_API double zolt_floor_styled_lines(zolt_helper *helper, const char *const *lines, uint32_t count,
                                         uint32_t alignment, uint32_t style, uint32_t size, uint32_t *bytes) {
  const struct styled_lines context = {lines, alignment, style, size};
  return timed_run(helper, count, styled_line, &context, bytes);
}

struct qr_codes {
  const char *const *data;
  uint32_t module_size, error_correction;
};

static int32_t qr_code(zolt_helper *helper, uint32_t index, const void *context) {
  const struct qr_codes *q = context;
  const char *data = q->data[index];
  return zolt_helper_add_qr_code(helper, ZOLT_QR_MODEL_2, q->module_size, q->error_correction, ZOLT_ALIGN_LEFT,
                                 (const uint8_t *)data, (uint32_t)strlen(data));
}

FLOOR_API double zolt_floor_qr_codes(zolt_helper *helper, const char *const *data, uint32_t count,
                                     uint32_t module_size, uint32_t error_correction, uint32_t *bytes) {
  const struct qr_codes context = {data, module_size, error_correction};
  return timed_run(helper, count, qr_code, &context, bytes);
}

static int32_t feed_line(zolt_helper *helper, uint32_t index, const void *context) {
  (void)index;
  (void)context;
  return zolt_helper_add_feed_n_line(helper, 1);
}

FLOOR_API double zolt_floor_feeds(zolt_helper *helper, uint32_t count, uint32_t *bytes) {
  return timed_run(helper, count, feed_line, NULL, bytes);
}
