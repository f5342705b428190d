#include "document_jobs.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "job_steps.h"
#include "printer_state.h"

namespace zolt::app {
namespace {

// A raw document is read whole before a byte goes out, so that one that cannot be read sends
// nothing; this much is more than any receipt.
constexpr std::streamsize largest_raw_document = std::streamsize(64) << 20;

bool read_whole(pappl_job_t *job, command_bytes &bytes) {
  if (papplJobGetFilename(job) == nullptr) return fail_job(job, "The job has no document.");
  std::ifstream file(papplJobGetFilename(job), std::ios::binary);
  if (!file) return fail_job(job, std::string("Unable to open the job's file: ") + std::strerror(errno));
  file.seekg(0, std::ios::end);
  const std::streamsize size = file.tellg();
  if (size < 0 || size > largest_raw_document) return fail_job(job, "The document is larger than 64 MiB.");
  file.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  if (!file.read(reinterpret_cast<char *>(bytes.data()), size)) return fail_job(job, "The document could not be read.");
  return true;
}

// Sends the job's bytes and waits until the printer has printed them.
bool print_whole(pappl_job_t *job, pappl_device_t *device, command_bytes &bytes) {
  return send_bytes(job, device, bytes) && wait_until_printed(job, device);
}

}  // namespace

bool print_raw_file(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *device) {
  std::unique_lock<std::mutex> turn;
  if (!take_turn(job, turn, second_start::end_thread)) return false;
  const next_job_on_exit next{job};
  command_bytes bytes;
  return read_whole(job, bytes) && print_whole(job, device, bytes);
}

bool print_picture_file(pappl_job_t *job, pappl_device_t *device, void *) {
  std::unique_lock<std::mutex> turn;
  if (!take_turn(job, turn, second_start::end_thread)) return false;
  const next_job_on_exit next{job};
  const model_family *family = family_of(job);
  if (family == nullptr) return false;
  if (papplJobGetFilename(job) == nullptr) return fail_job(job, "The job has no document.");
  pappl_pr_options_t *print_options = papplJobCreatePrintOptions(job, 1, false);
  const receipt_options options = options_of(job, print_options);
  const int copies = print_options->copies > 0 ? print_options->copies : 1;
  papplJobDeletePrintOptions(print_options);

  command_bytes bytes;
  std::string error;
  bool ok = append_job_start(family->model_id, options, bytes, error);
  for (int copy = 0; ok && copy < copies; ++copy) {
    ok = append_picture_file(family->model_id, papplJobGetFilename(job), options, bytes, error) &&
         append_page_end(family->model_id, options, bytes, error);
  }
  if (ok) ok = append_job_end(family->model_id, options, bytes, error);
  if (!ok) return fail_job(job, "The picture was not printed: " + error + "; nothing of it was sent.");
  // PAPPL counts the impression of a raw document itself, not that of a filtered one.
  papplJobSetImpressions(job, 1);
  if (!print_whole(job, device, bytes)) return false;
  papplJobSetImpressionsCompleted(job, 1);
  return true;
}

}  // namespace zolt::app
