/*
 * Describes each receipt family to PAPPL and supplies the callbacks that serve its printers. A
 * family is looked up by driver name, or by the model in a device's ID when a printer is detected,
 * and setup_driver then turns its paper width and resolution into media, margins and options. It
 * also records which model the device URI speaks, which opening the device later depends on.
 * PAPPL's structures keep bare pointers to many of these texts, so they point into lists that stay
 * alive rather than into locals.
 */
#include "driver_setup.h"

#include <cstring>
#include <string>

#include "device_schemes.h"
#include "document_jobs.h"
#include "model_families.h"
#include "raster_job.h"
#include "receipt_commands.h"
#include "receipt_options.h"
#include "roll_media.h"
#include "printer_state.h"

namespace zolt::app {
namespace {

// The size must be at least 1. Longer text is cut to size - 1 characters, and the last byte is set
// by hand because strncpy writes no terminator when it cuts.
void copy(char *to, size_t size, const std::string &from) {
  std::strncpy(to, from.c_str(), size - 1);
  to[size - 1] = '\0';
}

// The roll a printer has loaded at first: the widest it takes.
pappl_media_col_t loaded_roll(const roll_size &roll) {
  pappl_media_col_t media{};
  copy(media.size_name, sizeof media.size_name, roll.pwg_name);
  copy(media.source, sizeof media.source, "main-roll");
  copy(media.type, sizeof media.type, "continuous");
  media.size_width = roll.width;
  media.size_length = default_receipt_length;
  // What the head cannot reach is split evenly between both sides: a width of 8000 with 7200
  // printable gives 400 each.
  media.left_margin = media.right_margin = (roll.width - roll.printable_width) / 2;
  media.tracking = PAPPL_MEDIA_TRACKING_CONTINUOUS;
  return media;
}

// Media names must outlive the driver data: one list per family, made once.
const std::vector<std::string> &media_names(const model_family &family, const std::vector<roll_size> &rolls) {
  static std::vector<std::pair<uint32_t, std::vector<std::string>>> names;
  for (const auto &entry : names) {
    if (entry.first == family.model_id) return entry.second;
  }
  std::vector<std::string> list;
  for (const roll_size &roll : rolls) list.push_back(roll.pwg_name);
  list.push_back(custom_min_name(rolls));
  list.push_back(custom_max_name(rolls));
  // Adding a family may move the earlier entries, but a moved vector keeps its strings where they
  // are, so name pointers already given to PAPPL stay valid. The returned reference may not
  // survive a later addition, so use it at once.
  names.emplace_back(family.model_id, list);
  return names.back().second;
}

// How long a request to identify the printer waits for a question to it, or a job, to let it go.
constexpr std::chrono::milliseconds identify_wait{3000};

void identify(pappl_printer_t *printer, pappl_identify_actions_t, const char *) {
  // A receipt printer has no display or light: the paper it feeds is what a shop sees. A device of
  // ours is fed over a connection of its own (not while a job has it).
  const char *device_uri = papplPrinterGetDeviceURI(printer);
  const std::string uri = device_uri != nullptr ? device_uri : "";
  if (is_our_device(uri.c_str())) {
    // The lambda captures nothing, so that it converts to the plain function pointer
    // use_printer_at takes.
    if (!use_printer_at(uri.c_str(), identify_wait, [](PRT_HANDLE p, void *) { PrtFeedLine(p, 3); }, nullptr)) {
      papplLogPrinter(printer, PAPPL_LOGLEVEL_WARN, "Not identified: the printer is busy or cannot be reached.");
    }
    // Ends here even after a failure: a device of ours is never fed through PAPPL's own
    // connection.
    return;
  }
  const model_family *family = family_by_driver(papplPrinterGetDriverName(printer));
  command_bytes feed;
  std::string error;
  // The feed is built before the device is opened, so an unknown driver or a failed build opens
  // nothing.
  if (family == nullptr || !append_feed_lines(family->model_id, 3, feed, error)) return;
  pappl_device_t *device = papplPrinterOpenDevice(printer);
  if (device == nullptr) return;
  papplDeviceWrite(device, feed.data(), feed.size());
  papplDeviceFlush(device);
  papplPrinterCloseDevice(printer);
}

void add_vendor_options(pappl_pr_driver_data_t *data, ipp_t *attributes) {
  for (const keyword_option &option : keyword_options()) {
    // Only the pointer is stored, so the option names must live as long as the driver data.
    data->vendor[data->num_vendor++] = option.name;
    const std::string supported = std::string(option.name) + "-supported";
    const std::string fallback = std::string(option.name) + "-default";
    ippAddStrings(attributes, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, supported.c_str(),
                  static_cast<int>(option.keywords.size()), nullptr, option.keywords.data());
    // The first keyword is the default, so no option's list may be empty. options_of starts from
    // the same keyword and then reads this attribute back for each job.
    ippAddString(attributes, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, fallback.c_str(), nullptr, option.keywords.front());
  }
}

}  // namespace

std::vector<pappl_pr_driver_t> &driver_list() {
  static std::vector<pappl_pr_driver_t> drivers = [] {
    std::vector<pappl_pr_driver_t> list;
    for (const model_family &f : receipt_families()) {
      list.push_back({f.driver_name.c_str(), f.description.c_str(), f.device_id.c_str(), nullptr});
    }
    return list;
  }();
  return drivers;
}

bool setup_driver(pappl_system_t *, const char *driver_name, const char *device_uri, const char *,
                  pappl_pr_driver_data_t *data, ipp_t **attributes, void *) {
  const model_family *family = family_by_driver(driver_name);
  if (family == nullptr) return false;
  // Must precede the first opening of the device: model_for finds the model by this exact text and
  // otherwise falls back to the first family.
  if (device_uri != nullptr) remember_model_of_device(device_uri, family->model_id);

  data->printfile_cb = print_raw_file;
  data->rstartjob_cb = raster_start_job;
  data->rstartpage_cb = raster_start_page;
  data->rwriteline_cb = raster_write_line;
  data->rendpage_cb = raster_end_page;
  data->rendjob_cb = raster_end_job;
  data->status_cb = update_printer_status;
  data->identify_cb = identify;
  data->identify_supported = PAPPL_IDENTIFY_ACTIONS_DISPLAY;
  data->identify_default = PAPPL_IDENTIFY_ACTIONS_DISPLAY;
  data->format = raw_receipt_format;

  copy(data->make_and_model, sizeof data->make_and_model, family->description);
  data->ppm = 60;
  data->kind = PAPPL_KIND_RECEIPT | PAPPL_KIND_ROLL;
  // Pictures are not turned to fit a wide picture on the roll.
  data->orient_default = IPP_ORIENT_PORTRAIT;
  data->quality_default = IPP_QUALITY_NORMAL;
  // Choosing bi-level makes options_of set the threshold option; the other modes leave it as the
  // job's options have it.
  data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_MONOCHROME | PAPPL_COLOR_MODE_BI_LEVEL;
  data->color_default = PAPPL_COLOR_MODE_MONOCHROME;
  data->content_default = PAPPL_CONTENT_AUTO;
  data->scaling_default = PAPPL_SCALING_AUTO;
  // Grey pages come through whole so that the library's dithering makes the dots.
  data->raster_types = PAPPL_PWG_RASTER_TYPE_BLACK_1 | PAPPL_PWG_RASTER_TYPE_SGRAY_8;
  data->sides_supported = PAPPL_SIDES_ONE_SIDED;
  data->sides_default = PAPPL_SIDES_ONE_SIDED;
  data->duplex = PAPPL_DUPLEX_NONE;

  data->num_resolution = 1;
  data->x_resolution[0] = data->y_resolution[0] = static_cast<int>(family->dots_per_inch);
  data->x_default = data->y_default = static_cast<int>(family->dots_per_inch);

  // The code below takes the last roll as the one loaded, so the list must not be empty and its
  // widest roll must come last.
  const std::vector<roll_size> rolls = rolls_for(family->paper_width_mm, family->dots_per_line, family->dots_per_inch);
  const std::vector<std::string> &names = media_names(*family, rolls);
  data->num_media = 0;
  for (const std::string &name : names) data->media[data->num_media++] = name.c_str();
  data->left_right = (rolls.back().width - rolls.back().printable_width) / 2;
  data->bottom_top = 0;
  data->num_source = 1;
  data->source[0] = "main-roll";
  data->num_type = 1;
  data->type[0] = "continuous";
  data->tracking_supported = PAPPL_MEDIA_TRACKING_CONTINUOUS;
  data->media_ready[0] = loaded_roll(rolls.back());
  data->media_default = data->media_ready[0];

  data->darkness_supported = darkness_levels;
  // options_of adds half of print-darkness to this: -100 gives 0, the default 0 gives 50, and 100
  // gives 100.
  data->darkness_configured = 50;
  data->darkness_default = 0;

  *attributes = ippNew();
  add_vendor_options(data, *attributes);
  return true;
}

const char *driver_for_device(const char *, const char *, const char *device_id, void *) {
  if (device_id == nullptr) return nullptr;
  cups_option_t *pairs = nullptr;
  const int count = papplDeviceParseID(device_id, &pairs);
  const char *model = cupsGetOption("MODEL", count, pairs);
  if (model == nullptr) model = cupsGetOption("MDL", count, pairs);
  const model_family *family = model ? family_by_model_name(model) : nullptr;
  // The model text belongs to the pairs, so they are freed only after the lookup; the name
  // returned belongs to the family.
  cupsFreeOptions(count, pairs);
  return family ? family->driver_name.c_str() : nullptr;
}

}  // namespace zolt::app
