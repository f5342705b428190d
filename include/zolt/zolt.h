/* The printer library: everything an application needs, in one include. */
#ifndef ZOLT_H
#define ZOLT_H

#include "zolt_export.h"
#include "zolt_result.h"
#include "zolt_helper.h"
#include "zolt_printer.h"
#include "zolt_prt.h"
#include "zolt_io.h"
#include "zolt_catalogue.h"
#include "zolt_text.h"

#endif
