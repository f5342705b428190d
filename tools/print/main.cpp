// zolt-print: prints text, images, bar codes and symbols, cuts, fires the drawer and asks for the
// state and version, from the command line, through the library's public API.
#include <zolt/zolt.h>

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "command_support.h"
#include "job_status.h"

int main(int argc, char **argv) {
  namespace print = zolt::print;
  // Messages follow the user's language; the text code page stays the library's default (the C
  // locale's, which is the printers' GBK), so only LC_MESSAGES is taken from the environment.
  std::setlocale(LC_MESSAGES, "");
  print::invocation invocation;
  std::string error;
  if (!print::parse(std::vector<std::string>(argv + 1, argv + argc), invocation, error)) {
    print::usage_error(error);
    return 2;
  }
  if (invocation.help) {
    std::cout << print::usage();
    return 0;
  }
  bool needs_printer = false;
  for (const auto &c : invocation.commands) needs_printer = needs_printer || print::find_command(c.name)->needs_printer;
  PRT_HANDLE printer = nullptr;
  bool ok = true;
  if (needs_printer) {
    const int32_t created = PrtPrinterCreatorA(&printer, invocation.model.c_str());
    if (created == PRT_ERR_UNKNOWN_MODEL) {
      const std::string near = print::nearest_models(invocation.model);
      std::cerr << "zolt-print: no model is named " << invocation.model
                << (near.empty() ? "" : "; the nearest names are " + near) << " (zolt-print models lists them all)\n";
      return 2;
    }
    if (!print::report("model " + invocation.model, created)) return 1;
    ok = print::report("port " + invocation.port, PrtPortOpenA(printer, invocation.port.c_str()));
  }
  const bool confirm = invocation.confirm && printer != nullptr;
  if (ok && confirm) ok = print::prepare_confirmation(printer);
  for (const auto &c : invocation.commands) {
    if (!ok) break;
    ok = print::find_command(c.name)->run(printer, c);
  }
  int exit_status = ok ? 0 : 1;
  if (ok && confirm) exit_status = print::confirm_job(printer, invocation.confirm_timeout_ms);
  if (printer) {
    PrtPortClose(printer);
    PrtPrinterDestroy(printer);
  }
  return exit_status;
}
