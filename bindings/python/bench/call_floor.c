/* The floor of the Python benchmark (bench_commands.py): the helper calls it makes through the
 * binding, made from C in the same process. Each function runs its calls on a fresh helper of the
 * model `repetitions` times, emptying the buffer before each run, and returns the best run in
 * nanoseconds; *bytes receives the bytes one run built, so that the caller can check that both
 * sides built the same. */
#include <stddef.h>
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

/* One run of `count` calls; the call is made by `step` with its index. */
typedef int32_t (*floor_step)(zolt_helper *helper, uint32_t index, const void *context);

static double best_run(uint32_t model_id, uint32_t count, uint32_t repetitions, floor_step step,
                       const void *context, uint32_t *bytes) {
  zolt_helper *helper = NULL;
  double best = -1.0;
  if (zolt_helper_creator2(&helper, model_id) != PRT_OK) return -1.0;
  for (uint32_t run = 0; run < repetitions; ++run) {
    zolt_helper_reset_data_size(helper);
    const double start = now_ns();
    for (uint32_t i = 0; i < count; ++i) {
      if (step(helper, i, context) != PRT_OK) {
        zolt_helper_destroy(helper);
        return -1.0;
      }
    }
    const double took = now_ns() - start;
    if (best < 0.0 || took < best) best = took;
  }
  *bytes = helper->data_length;
  zolt_helper_destroy(helper);
  return best;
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

FLOOR_API double zolt_floor_styled_lines(uint32_t model_id, const char *const *lines, uint32_t count,
                                         uint32_t alignment, uint32_t style, uint32_t size, uint32_t repetitions,
                                         uint32_t *bytes) {
  const struct styled_lines context = {lines, alignment, style, size};
  return best_run(model_id, count, repetitions, styled_line, &context, bytes);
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

FLOOR_API double zolt_floor_qr_codes(uint32_t model_id, const char *const *data, uint32_t count,
                                     uint32_t module_size, uint32_t error_correction, uint32_t repetitions,
                                     uint32_t *bytes) {
  const struct qr_codes context = {data, module_size, error_correction};
  return best_run(model_id, count, repetitions, qr_code, &context, bytes);
}

static int32_t feed_line(zolt_helper *helper, uint32_t index, const void *context) {
  (void)index;
  (void)context;
  return zolt_helper_add_feed_n_line(helper, 1);
}

FLOOR_API double zolt_floor_feeds(uint32_t model_id, uint32_t count, uint32_t repetitions, uint32_t *bytes) {
  return best_run(model_id, count, repetitions, feed_line, NULL, bytes);
}
