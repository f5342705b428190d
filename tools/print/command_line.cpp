/*
 * Turns the words of the command line into an invocation and builds the help text. parse walks the
 * words once with a single index: global options come first, then each command word starts an
 * inner loop that collects its arguments and options up to the next command word. What a command
 * accepts is read from its table entry, so values are checked before any printer is opened. The
 * first mistake ends parsing with false and a message in error, and out may then be partly filled.
 */
#include "command_line.h"

#include "job_status.h"

#include <algorithm>

namespace zolt::print {
namespace {

// The bounds, 1 ms to one hour, also let parse narrow the accepted number to uint32_t without
// loss.
const value_rule confirm_timeout_rule{"--confirm-timeout", 1, 3600000};

bool contains(const std::vector<std::string> &list, const std::string &word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// The pointer leads into the entry's own settings, so it stays valid as long as the entry does.
// nullptr makes parse report an unknown option.
const value_rule *rule_of(const std::vector<value_rule> &rules, const std::string &name) {
  for (const value_rule &rule : rules)
    if (name == rule.name) return &rule;
  return nullptr;
}

}  // namespace

std::string usage() {
  std::string text =
      R"(usage: zolt-print [--model NAME] [--port DESCRIPTION] COMMAND [ARGUMENTS] [OPTIONS] [COMMAND ...]

Prints through the zolt library. Several commands may follow one another; they share one connection.

  --model NAME          printer model from the catalogue (default K1001-A)
  --port DESCRIPTION    socket://HOST[:PORT], serial:/dev/ttyUSB0?baud=115200, usb:/dev/usb/lp0,
                        usb://VVVV:PPPP, file:PATH (default socket://127.0.0.1:9100)
  --help                this text
)";
  text += confirm_usage;
  text += R"(
Commands:
)";
  for (const command_entry *entry : command_table()) text += entry->usage;
  text += R"(
Bar codes and symbols are followed by one line feed (their quiet zone).
Every failure is shown on standard error with its result code's name, number and description, and the
exit status is 1 (2 for a mistake on the command line). With ZOLT_TRACE_ERRORS=1 in the environment the
place in the library that refused is shown too.
)";
  return text;
}

bool parse(const std::vector<std::string> &words, invocation &out, std::string &error) {
  size_t i = 0;
  // Leaves i on the value, so the loop's next ++i steps past it. The next word is taken whatever
  // it looks like: "--model --help" asks for a model named "--help". As the last word, an option
  // fails here and i stays where it was.
  auto value_after = [&](const std::string &option, std::string &value) {
    if (i + 1 >= words.size()) {
      error = option + " needs a value";
      return false;
    }
    value = words[++i];
    return true;
  };
  for (; i < words.size(); ++i) {
    const std::string &word = words[i];
    if (word == "--help" || word == "-h") {
      out.help = true;
    } else if (word == "--model") {
      if (!value_after(word, out.model)) return false;
    } else if (word == "--port") {
      if (!value_after(word, out.port)) return false;
    } else if (word == "--confirm") {
      out.confirm = true;
    } else if (word == "--confirm-timeout") {
      std::string value;
      if (!value_after(word, value)) return false;
      if (const std::string refused = confirm_timeout_rule.refusal(value); !refused.empty()) {
        error = refused;
        return false;
      }
      int64_t ms = 0;
      whole_number(value, ms);
      out.confirm_timeout_ms = static_cast<uint32_t>(ms);
    } else if (const command_entry *entry = find_command(word)) {
      command next{word, {}, {}};
      // From here to the next command word everything belongs to this command. That is why global
      // options must come before the first command: "cut --confirm" ends in "cut: unknown option
      // --confirm".
      for (++i; i < words.size() && !find_command(words[i]); ++i) {
        const std::string &part = words[i];
        // The length test lets "-" (standard input for read_all) and a bare "--" through as
        // arguments.
        if (part.size() > 2 && part.compare(0, 2, "--") == 0) {
          if (contains(entry->flags, part)) {
            // A flag is stored with an empty value; commands ask only whether the key is there.
            next.options[part] = "";
          } else if (const value_rule *rule = rule_of(entry->settings, part)) {
            std::string value;
            if (!value_after(part, value)) return false;
            if (const std::string refused = rule->refusal(value); !refused.empty()) {
              error = word + ": " + refused;
              return false;
            }
            // A repeated option overwrites the earlier one, so the last value counts.
            next.options[part] = value;
          } else {
            error = word + ": unknown option " + part;
            return false;
          }
        } else if (static_cast<int>(next.arguments.size()) < entry->maximum) {
          next.arguments.push_back(part);
        } else {
          error = word + ": unexpected argument " + part;
          return false;
        }
      }
      // The inner loop stopped on the next command word or past the end, and the outer ++i would
      // skip that word. For "cut feed 3", i stops at 1 on feed, goes back to 0, and the outer loop
      // moves it to 1 again.
      --i;
      if (static_cast<int>(next.arguments.size()) < entry->minimum) {
        const size_t missing = next.arguments.size();
        // The first argument not given is named from its rule, as in "feed: missing LINES"; an
        // entry without a rule for that place gets the plain word.
        error = word + ": missing " + (missing < entry->arguments.size() ? entry->arguments[missing].name : "argument");
        return false;
      }
      // Both bounds are needed: optional arguments may be absent, and an entry may have fewer
      // rules than arguments.
      for (size_t at = 0; at < next.arguments.size() && at < entry->arguments.size(); ++at) {
        if (const std::string refused = entry->arguments[at].refusal(next.arguments[at]); !refused.empty()) {
          error = word + ": " + refused;
          return false;
        }
      }
      out.commands.push_back(std::move(next));
    } else {
      error = "unknown command or option " + word;
      return false;
    }
  }
  // --help removes the need for a command, but a mistake elsewhere in the words has already
  // returned false above.
  if (!out.help && out.commands.empty()) {
    error = "no command given";
    return false;
  }
  return true;
}

}  // namespace zolt::print
