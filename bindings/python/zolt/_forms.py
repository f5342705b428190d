"""The two forms of every printing operation: the helper's, which appends the commands to a buffer
(Commands), and the printer's, which builds the same bytes and sends them (Printer).

Each form takes the handle and then the same arguments, so that one method of Operations serves
both. The arguments are the helper function's own, so that Commands calls C directly; where the
printer's C function differs (no byte count beside a NUL-terminated text, settings it fixes), its
row adapts."""

from __future__ import annotations

from types import SimpleNamespace

from ._native import lib

_SCALE_1 = 1


# The printer's text and bar-code forms end their data at its NUL (the callers refuse NUL in it).
def _printer_text(printer, text, length, align, style, size, options):
    return lib.zolt_printer_print_text_utf8(printer, text, align, style, size, options)


def _printer_bar_code(printer, kind, data, length, width, height, align, hri):
    return lib.zolt_printer_print_bar_code(printer, kind, data, width, height, align, hri)


def _helper_downloaded_image(helper, kc1, kc2):
    # The printer form prints at scale 1 x 1.
    return lib.zolt_helper_add_downloaded_image(helper, kc1, kc2, _SCALE_1, _SCALE_1)


# operation: (helper form, printer form)
_TABLE = {
    "initialize": (lib.zolt_helper_initialize_printer, lib.zolt_printer_initialize),
    "reset_text_state": (lib.zolt_helper_reset_text_state, lib.zolt_printer_reset_text_state),
    "text": (lib.zolt_helper_add_styled_text_utf8, _printer_text),
    "columns": (lib.zolt_helper_add_columns, lib.zolt_printer_print_columns),
    "rule": (lib.zolt_helper_add_rule, lib.zolt_printer_print_rule),
    "left_right": (lib.zolt_helper_add_left_right, lib.zolt_printer_print_left_right),
    "key_values": (lib.zolt_helper_add_key_values, lib.zolt_printer_print_key_values),
    "align": (lib.zolt_helper_set_text_align, lib.zolt_printer_set_text_align),
    "bar_code": (lib.zolt_helper_add_bar_code, _printer_bar_code),
    "qr_code": (lib.zolt_helper_add_qr_code, lib.zolt_printer_print_qr_code),
    "pdf417": (lib.zolt_helper_add_pdf417_symbol, lib.zolt_printer_print_pdf417_symbol),
    "picture": (lib.zolt_helper_add_picture, lib.zolt_printer_print_picture),
    "define_nv": (lib.zolt_helper_define_NV_picture, lib.zolt_printer_define_NV_picture),
    "print_nv": (lib.zolt_helper_add_NV_image, lib.zolt_printer_print_NV_image),
    "delete_nv": (lib.zolt_helper_delete_all_NV_images, lib.zolt_printer_delete_all_nv_images),
    "define_downloaded": (
        lib.zolt_helper_define_downloaded_picture,
        lib.zolt_printer_define_downloaded_picture,
    ),
    "print_downloaded": (_helper_downloaded_image, lib.zolt_printer_print_downloaded_image),
    "define_buffered": (
        lib.zolt_helper_define_buffered_picture,
        lib.zolt_printer_define_buffered_picture,
    ),
    "print_buffered": (lib.zolt_helper_add_buffered_image, lib.zolt_printer_print_buffered_image),
    "feed": (lib.zolt_helper_add_feed_n_line, lib.zolt_printer_feed_line),
    "line_spacing": (lib.zolt_helper_set_text_linespace, lib.zolt_printer_set_text_linespace),
    "cut": (lib.zolt_helper_add_cut_and_feed_paper, lib.zolt_printer_cut_paper),
    "pulse": (lib.zolt_helper_add_generate_pulse, lib.zolt_printer_add_generate_pulse),
    "page_mode": (lib.zolt_helper_select_page_mode, lib.zolt_printer_select_page_mode),
    "standard_mode": (lib.zolt_helper_select_standard_mode, lib.zolt_printer_select_standard_mode),
    "print_page_and_return": (
        lib.zolt_helper_add_data_and_return_standard_mode,
        lib.zolt_printer_set_print_and_return_standard_mode,
    ),
    "print_page": (lib.zolt_helper_add_data_in_page_mode, lib.zolt_printer_print_data_in_page_mode),
    "cancel_page": (
        lib.zolt_helper_cancel_print_data_in_page_mode,
        lib.zolt_printer_cancel_print_data_in_page_mode,
    ),
    "page_area": (
        lib.zolt_helper_set_print_area_in_page_mode,
        lib.zolt_printer_set_print_area_in_page_mode,
    ),
    "page_direction": (
        lib.zolt_helper_set_print_direction_in_page_mode,
        lib.zolt_printer_select_print_direction_in_page_mode,
    ),
    "page_x": (
        lib.zolt_helper_set_absolute_horizontal_print_position,
        lib.zolt_printer_set_absolute_print_position,
    ),
    "page_y": (
        lib.zolt_helper_set_absolute_vertical_print_position_in_page_mode,
        lib.zolt_printer_set_absolute_vertical_print_position_in_page_mode,
    ),
}

HELPER = SimpleNamespace(**{name: forms[0] for name, forms in _TABLE.items()})
PRINTER = SimpleNamespace(**{name: forms[1] for name, forms in _TABLE.items()})
