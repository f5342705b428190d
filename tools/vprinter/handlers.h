// The handlers, checks and length measures the command table refers to, one family per file.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "vprinter/command_table.h"

namespace zolt::vprinter {

// ---- Print, feed, cut, page mode and positions (handlers_print.cpp) -------------------------------
void on_line_feed(command_context &c);
void on_carriage_return(command_context &c);
void on_tab(command_context &c);
void on_form_feed(command_context &c);
void on_cancel_page(command_context &c);
void on_print_page(command_context &c);
void on_feed_dots(command_context &c);
void on_feed_lines(command_context &c);
void on_initialize(command_context &c);
void on_cut_one_point(command_context &c);
void on_cut_three_points(command_context &c);
void on_cut(command_context &c);
void on_cut_after_feed(command_context &c);
void on_next_label(command_context &c);
void on_page_mode(command_context &c);
void on_standard_mode(command_context &c);
void on_print_direction(command_context &c);
void on_print_area(command_context &c);
void on_vertical_position(command_context &c);
void on_vertical_move(command_context &c);
void on_horizontal_position(command_context &c);
void on_horizontal_move(command_context &c);
void on_left_margin(command_context &c);
void on_print_area_width(command_context &c);
void on_line_start(command_context &c);
void on_align(command_context &c);
void on_tab_positions(command_context &c);
measurement measure_print_area(std::span<const uint8_t> available, const printer_setup &setup);
std::string check_print_area(const command_view &cmd, const printer_setup &setup);
std::string check_tab_positions(const command_view &cmd, const printer_setup &setup);

// ---- Text style, characters and code tables (handlers_text.cpp) -----------------------------------
void on_default_line_spacing(command_context &c);
void on_line_spacing(command_context &c);
void on_character_spacing(command_context &c);
void on_print_modes(command_context &c);
void on_emphasized(command_context &c);
void on_double_strike(command_context &c);
void on_font(command_context &c);
void on_character_size(command_context &c);
void on_rotation(command_context &c);
void on_upside_down(command_context &c);
void on_reverse(command_context &c);
void on_international(command_context &c);
void on_user_defined_set(command_context &c);
void on_cancel_character(command_context &c);
void on_define_characters(command_context &c);
void on_underline(command_context &c);
void on_double_byte_on(command_context &c);
void on_double_byte_off(command_context &c);
void on_double_byte_modes(command_context &c);
void on_double_byte_underline(command_context &c);
void on_double_byte_spacing(command_context &c);
void on_double_byte_quadruple(command_context &c);
void on_double_byte_code_system(command_context &c);
void on_double_byte_font(command_context &c);
void on_define_double_byte(command_context &c);
void on_cancel_double_byte(command_context &c);
// FS 2 carries 24 x 24 dots, column by column.
inline constexpr size_t user_double_byte_bytes = 72;
std::string check_user_double_byte_code(const command_view &cmd, const printer_setup &setup);
void on_code_table(command_context &c);
measurement measure_user_characters(std::span<const uint8_t> available, const printer_setup &setup);
std::string check_user_characters(const command_view &cmd, const printer_setup &setup);
// The listing's form of printable text: quoted, as the printer reads it with these characters (the
// code table, double-byte mode); bytes without a character escaped.
std::string quote_text(std::span<const uint8_t> data, const character_setup &characters);
// Bytes that are data, not text (bar-code data, NV memory): ASCII quoted, the rest escaped.
std::string quote_bytes(std::span<const uint8_t> data);
// "no font has U+0E4F: drawn as a box" for the characters of the text the fonts cannot draw; empty
// when they draw them all.
std::string glyphs_missing(std::span<const uint8_t> data, const character_setup &characters,
                           const std::function<bool(char32_t)> &has_glyph);

// ---- Device control, status and queries (handlers_device.cpp) -------------------------------------
void on_real_time_status(command_context &c);
void on_real_time_request(command_context &c);
void on_drawer_kick(command_context &c);
void on_power_off(command_context &c);
void on_status_now(command_context &c);
void on_clear_buffers(command_context &c);
void on_pulse(command_context &c);
void on_transmit_status(command_context &c);
void on_paper_sensor_status(command_context &c);
void on_beeper(command_context &c);
void on_buzzer(command_context &c);
void on_peripheral(command_context &c);
void on_real_time_enable(command_context &c);
void on_macro(command_context &c);
void on_run_macro(command_context &c);
void on_return_home(command_context &c);
// A row made with setting(): "<setting> on|off".
void on_setting(command_context &c);
void on_test_print(command_context &c);
void on_print_control_mode(command_context &c);
void on_print_density(command_context &c);
void on_head_energizing(command_context &c);
void on_print_speed(command_context &c);
void on_paper_sensors(command_context &c);
void on_print_colour(command_context &c);
void on_user_setup_begin(command_context &c);
void on_user_setup_end(command_context &c);
void on_user_setup_write(command_context &c);
void on_memory_switch_read(command_context &c);
void on_customized_value_read(command_context &c);
std::string check_user_setup_write(const command_view &cmd, const printer_setup &setup);
void on_draw_line(command_context &c);
void on_draw_rectangle(command_context &c);
void on_printer_id(command_context &c);
void on_process_id(command_context &c);
void on_motion_units(command_context &c);
void on_write_user_nv(command_context &c);
void on_read_user_nv(command_context &c);
void on_usb_reset(command_context &c);
void on_usb_status(command_context &c);
void on_asb_enable(command_context &c);
void on_alternative_version(command_context &c);
void on_label_version(command_context &c);
std::string check_clear_buffers(const command_view &cmd, const printer_setup &setup);
std::string check_real_time_enable(const command_view &cmd, const printer_setup &setup);
std::string check_write_user_nv(const command_view &cmd, const printer_setup &setup);
std::string check_read_user_nv(const command_view &cmd, const printer_setup &setup);

// The replies, also used by the interpreter for automatic status back.
bytes real_time_status_byte(const conditions &status, int request);
bytes paper_sensor_byte(const conditions &status);
bytes asb_packet(const conditions &status);
// The version texts: "_1.0.0 " and NUL for the receipt set, three bytes and NUL for the label set.
bytes receipt_version_reply(const std::string &firmware);
bytes label_version_reply(const std::string &firmware);

// ---- Bar codes and 2D symbols (handlers_symbols.cpp) ----------------------------------------------
void on_bar_width(command_context &c);
void on_bar_height(command_context &c);
void on_hri_position(command_context &c);
void on_hri_font(command_context &c);
void on_bar_code(command_context &c);
void on_pdf417_columns(command_context &c);
void on_pdf417_rows(command_context &c);
void on_pdf417_module_width(command_context &c);
void on_pdf417_row_height(command_context &c);
void on_pdf417_error_correction(command_context &c);
void on_pdf417_options(command_context &c);
void on_pdf417_store(command_context &c);
void on_pdf417_print(command_context &c);
void on_pdf417_size(command_context &c);
void on_qr_model(command_context &c);
void on_qr_module_size(command_context &c);
void on_qr_error_correction(command_context &c);
void on_qr_store(command_context &c);
void on_qr_print(command_context &c);
void on_qr_size(command_context &c);
void on_maxicode_mode(command_context &c);
void on_maxicode_store(command_context &c);
void on_maxicode_print(command_context &c);
void on_databar_module_width(command_context &c);
void on_databar_max_width(command_context &c);
void on_databar_store(command_context &c);
void on_databar_print(command_context &c);
void on_composite_module_width(command_context &c);
void on_composite_max_width(command_context &c);
void on_composite_hri_font(command_context &c);
void on_composite_store(command_context &c);
void on_composite_print(command_context &c);
void on_aztec_mode(command_context &c);
void on_aztec_module_size(command_context &c);
void on_aztec_error_correction(command_context &c);
void on_aztec_store(command_context &c);
void on_aztec_print(command_context &c);
void on_symbol_size(command_context &c);
std::string check_composite_store(const command_view &cmd, const printer_setup &setup);
std::string check_aztec_mode(const command_view &cmd, const printer_setup &setup);
std::string check_pdf417_error_correction(const command_view &cmd, const printer_setup &setup);
std::string check_bar_code(const command_view &cmd, const printer_setup &setup);

// ---- Graphics (handlers_graphics.cpp) ----------------------------------------------------------
void on_raster_image(command_context &c);
void on_column_image(command_context &c);
void on_reference_density(command_context &c);
void on_nv_capacity(command_context &c);
void on_nv_remaining(command_context &c);
void on_downloaded_remaining(command_context &c);
void on_nv_list(command_context &c);
void on_downloaded_list(command_context &c);
void on_nv_delete_all(command_context &c);
void on_downloaded_delete_all(command_context &c);
void on_nv_delete(command_context &c);
void on_downloaded_delete(command_context &c);
void on_define_nv(command_context &c);
void on_define_downloaded(command_context &c);
void on_print_nv(command_context &c);
void on_print_downloaded(command_context &c);
void on_define_buffered(command_context &c);
void on_print_buffered(command_context &c);
void on_define_nv_bit_images(command_context &c);
void on_print_nv_bit_image(command_context &c);
void on_define_downloaded_bit_image(command_context &c);
void on_print_downloaded_bit_image(command_context &c);
measurement measure_raster(std::span<const uint8_t> available, const printer_setup &setup);
measurement measure_column_image(std::span<const uint8_t> available, const printer_setup &setup);
measurement measure_nv_bit_images(std::span<const uint8_t> available, const printer_setup &setup);
measurement measure_downloaded_bit_image(std::span<const uint8_t> available, const printer_setup &setup);
std::string check_raster(const command_view &cmd, const printer_setup &setup);
std::string check_keyed_graphic(const command_view &cmd, const printer_setup &setup);
std::string check_buffered_graphic(const command_view &cmd, const printer_setup &setup);
std::string check_nv_bit_images(const command_view &cmd, const printer_setup &setup);
// The position of the m byte of a GS ( L or GS 8 L command.
size_t graphics_base(const command_view &cmd);

// ---- What prints wider than the print area (width_check.cpp) -------------------------------------
// The dots an element prints across (-1: none, or not known), and the print area's width in dots.
int printed_width(const element &item, const printer_setup &setup, const printer_state &state);
int print_area_dots(const printer_state &state);
// "the raster image is 640 dots wide, 64 dots more than the print area's 576: they are cut off";
// empty when it fits.
std::string wider_than_the_area(const element &item, const printer_setup &setup, const printer_state &state);

// The dots a run of text takes across the line (standard mode), as the printer's cells are.
int text_dots(std::span<const uint8_t> data, const printer_state &state);
// The line of text being gathered in standard mode: where it has got to, and whether its running
// past the print area was reported (once a line).
struct text_line {
  int dots = 0;
  bool reported = false;

  // What a command printed: a tab moves along the line, an image in the line widens it, what prints
  // on its own ends it.
  void take(const element &item, const printer_state &state);
  void move_to(int x);
  // A run of text: "the text line is 600 dots wide, 24 more than the print area's 576: ..." the first
  // time the line runs past the area, else empty.
  std::string add(std::span<const uint8_t> data, const printer_state &state);
};

// ---- Shared wording ----------------------------------------------------------------------------
std::string hex_bytes(std::span<const uint8_t> data, size_t limit);
std::string on_off(bool on);
// "normal", "double width", "double height", "quadruple" for the mode bytes 0-3 / 48-51.
std::string scale_mode_name(int mode);
std::string key_code_text(int kc1, int kc2);

}  // namespace zolt::vprinter
