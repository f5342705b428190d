/*
 * Collects the command entries into one ordered table, which parsing, the help text and main all
 * read. The order here is the order of the help, and names are matched exactly, case included.
 */
#include "command.h"

namespace zolt::print {

// Defined by the family files: one line here and one file there add a command.
extern const command_entry text_command, columns_command;
extern const command_entry image_command;
extern const command_entry barcode_command, qr_command, pdf417_command;
extern const command_entry cut_command, feed_command, drawer_command;
extern const command_entry status_command, version_command, watch_command;
extern const command_entry raw_command;
extern const command_entry models_command, devices_command;

const std::vector<const command_entry *> &command_table() {
  // Built on the first call. It holds addresses only, so the order in which the entries themselves
  // are initialised does not matter here.
  static const std::vector<const command_entry *> table = {
      &text_command,
      &columns_command,
      &image_command,
      &barcode_command,
      &qr_command,
      &pdf417_command,
      &cut_command,
      &feed_command,
      &drawer_command,
      &status_command,
      &version_command,
      &watch_command,
      &raw_command,
      &models_command,
      &devices_command,
  };
  return table;
}

// nullptr is how parse tells that a word is no command. main uses the result unchecked, because
// parse stores only names found here.
const command_entry *find_command(const std::string &name) {
  for (const command_entry *entry : command_table())
    if (name == entry->name) return entry;
  return nullptr;
}

}  // namespace zolt::print
