// The steps of the two-QR-code layout: measuring a symbol by asking the printer, fitting two symbols
// to a target height, and placing a symbol in the page-mode print area.
#pragma once

#include <cstdint>

#include "zolt/zolt_helper.h"
#include "zolt/zolt_printer.h"

extern "C" {
// QR module size, QR store data and QR size request (no print, model or error-correction function:
// the printer measures with the settings it has). Rolled back on failure.
int32_t zolt_helper_add_qr_code_size_request(zolt_helper *helper, const uint8_t *data, uint32_t length,
                                             uint32_t module_size) noexcept;
// Reads "76" width 1F height 1F ... (at most 18 bytes before the terminating NUL). The height is
// doubled for a model whose vertical unit is 0.0625 mm. PRT_ERR_REPLY_FORMAT for any other form,
// and for fields that do not fit 32 bits.
int32_t zolt_helper_parse_qr_code_size_reply(zolt_helper *helper, const uint8_t *reply, int32_t *width,
                                             int32_t *height) noexcept;
// Sends the size request, waits 100 ms and reads and parses the reply.
int32_t zolt_printer_measure_qr_code(zolt_printer *printer, const uint8_t *data, uint32_t length,
                                     uint32_t module_size, int32_t *width, int32_t *height) noexcept;
// In page mode only: appends 1B 24 x and 1D 24 y for a symbol in an area, by placement mode
// (0: at 1, 1: centred, 2: at the far edge, other values: that position). Nothing is rolled back.
int32_t zolt_helper_set_symbol_position_in_page_mode(zolt_helper *helper, int32_t area_width, int32_t area_height,
                                                     int32_t symbol_width, int32_t symbol_height,
                                                     uint32_t horizontal_mode, uint32_t vertical_mode) noexcept;
// Scales the first symbol to the multiple of its size nearest the height limit (ties to the larger)
// and the second to the multiple nearest the first one's scaled height; the limit grows when a
// symbol was rounded up beyond it. Sizes come in per module and go out scaled.
int32_t zolt_printer_fit_two_qr_codes(zolt_printer *printer, int32_t *height_limit, int32_t *first_width,
                                      int32_t *first_height, int32_t *second_width, int32_t *second_height,
                                      int32_t *first_scale, int32_t *second_scale) noexcept;
}
