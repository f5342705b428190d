// The PAPPL system of zolt-printer-app: where it listens (loopback unless told otherwise), where it
// keeps its state and spool, its log, and the drivers of the receipt families.
#pragma once

#include <pappl/pappl.h>

namespace zolt::app {

// papplMainloop's system callback for the `server` sub-command and the auto-started server.
pappl_system_t *create_system(int num_options, cups_option_t *options, void *context);

// The options `server` takes, for --help.
void print_usage(void *context);

}  // namespace zolt::app
