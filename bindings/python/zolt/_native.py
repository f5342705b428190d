"""Every C structure and every function signature the package uses, declared once.

The structures mirror the public headers field by field (zolt_helper.h, zolt_catalogue.h,
zolt_status.h, zolt_image.h, zolt_layout.h); ``lib`` is the loaded library with each function's
argument and result types set, so that ctypes converts and checks every call the same way.
"""

from __future__ import annotations

import ctypes
from typing import Any
from ctypes import (
    POINTER,
    Structure,
    c_char,
    c_char_p,
    c_float,
    c_int32,
    c_size_t,
    c_uint8,
    c_uint32,
    c_void_p,
)

from . import _library

i32 = c_int32
u32 = c_uint32
u8p = POINTER(c_uint8)


class TextState(Structure):
    _fields_ = [
        ("known", c_uint8),
        ("code_table", c_uint8),
        ("double_byte", c_uint8),
        ("reserved", c_uint8),
    ]


class Helper(Structure):
    """zolt_helper: the commands assembled so far are buffer[0, data_length)."""

    _fields_ = [
        ("model_id", c_uint32),
        ("model_name", c_char * 256),
        ("command_class", c_uint32),
        ("buffer", u8p),
        ("capacity", c_uint32),
        ("data_length", c_uint32),
        ("owns_buffer", c_uint8),
        ("page_mode", c_uint8),
        ("capabilities", c_void_p),
        ("text_state", TextState),
    ]


class ModelInfo(Structure):
    _fields_ = [
        ("model_name", c_char_p),
        ("vendor", c_char_p),
        ("short_name", c_char_p),
        ("description", c_char_p),
        ("kind", c_char_p),
        ("model_id", c_uint32),
        ("class_flags", c_uint32),
        ("features", c_uint32),
        ("dots_per_line", c_uint32),
        ("dots_per_mm", c_uint32),
        ("printable_width_mm", c_float),
        ("paper_width_mm", c_uint32),
        ("vertical_unit_mm", c_float),
        ("bar_code_types", c_char_p),
        ("code_pages", c_char_p),
    ]


class PrinterState(Structure):
    _fields_ = [
        ("known", c_uint8),
        ("changed", c_uint8),
        ("online", c_uint8),
        ("cover_open", c_uint8),
        ("paper_end", c_uint8),
        ("paper_near_end", c_uint8),
        ("drawer_open", c_uint8),
        ("feed_button", c_uint8),
        ("recoverable_error", c_uint8),
        ("autocutter_error", c_uint8),
        ("unrecoverable_error", c_uint8),
        ("auto_recoverable_error", c_uint8),
        ("raw", c_uint8 * 4),
        ("packets", c_uint32),
    ]


class PictureSource(Structure):
    _fields_ = [
        ("kind", c_uint32),
        ("data", c_void_p),
        ("size", c_size_t),
        ("format", c_uint32),
        ("width", c_int32),
        ("height", c_int32),
        ("stride", c_uint32),
    ]


class PictureOptions(Structure):
    _fields_ = [
        ("size", c_uint32),
        ("width", c_int32),
        ("height", c_int32),
        ("dither", c_uint32),
        ("threshold", c_uint32),
        ("contrast", c_float),
        ("brightness", c_float),
        ("gamma", c_float),
        ("align", c_uint32),
        ("output", c_uint32),
        ("band_height", c_uint32),
        ("raster_mode", c_uint32),
        ("invert", c_uint32),
    ]


class LayoutCell(Structure):
    _fields_ = [
        ("text", c_char_p),
        ("width_kind", c_uint32),
        ("width", c_uint32),
        ("alignment", c_uint32),
        ("style", c_uint32),
        ("size", c_uint32),
        ("flags", c_uint32),
    ]


class LayoutOptions(Structure):
    _fields_ = [
        ("font", c_uint32),
        ("flags", c_uint32),
        ("area_dots", c_uint32),
        ("text", c_void_p),
        ("lines", c_uint32),
        ("unshowable", c_uint32),
    ]


HelperP = POINTER(Helper)
# The printer handle is opaque: an address, never looked into.
PrinterP = c_void_p
SourceP = POINTER(PictureSource)
OptionsP = POINTER(PictureOptions)
CellP = POINTER(LayoutCell)
LayoutP = POINTER(LayoutOptions)
StateP = POINTER(PrinterState)

# name: (result type, argument types)
_SIGNATURES = {
    # Results, version, catalogue
    "PrtFormatError": (i32, [i32, u32, c_void_p, u32, u32]),
    "zolt_result_name": (c_char_p, [i32]),
    "zolt_result_describe": (c_char_p, [i32]),
    "zolt_version": (c_char_p, []),
    "zolt_version_number": (i32, []),
    "zolt_model_count": (u32, []),
    "zolt_model_at": (POINTER(ModelInfo), [u32]),
    "zolt_model_find": (POINTER(ModelInfo), [c_char_p]),
    "zolt_model_suggest": (u32, [c_char_p, POINTER(c_char_p), u32]),
    # The helper object
    "zolt_helper_creator2": (i32, [POINTER(HelperP), u32]),
    "zolt_helper_destroy": (i32, [HelperP]),
    "zolt_helper_reset_data_size": (i32, [HelperP]),
    "zolt_helper_add_binary_data": (i32, [HelperP, c_char_p, u32, u32]),
    "zolt_helper_reset_text_state": (i32, [HelperP]),
    # The printer object and its port
    "PrtPrinterCreatorA": (i32, [POINTER(c_void_p), c_char_p]),
    "PrtPrinterDestroy": (i32, [PrinterP]),
    "PrtPortOpenA": (i32, [PrinterP, c_char_p]),
    "PrtPortClose": (i32, [PrinterP]),
    "zolt_printer_directio": (i32, [PrinterP, c_char_p, u32, c_void_p, u32, POINTER(u32)]),
    "zolt_printer_reset_text_state": (i32, [PrinterP]),
    # Print, feed, cut, drawer
    "zolt_helper_initialize_printer": (i32, [HelperP]),
    "zolt_printer_initialize": (i32, [PrinterP]),
    "zolt_helper_add_feed_n_line": (i32, [HelperP, u32]),
    "zolt_printer_feed_line": (i32, [PrinterP, u32]),
    "zolt_helper_add_cut_and_feed_paper": (i32, [HelperP, u32, u32]),
    "zolt_printer_cut_paper": (i32, [PrinterP, u32, u32]),
    "zolt_helper_add_generate_pulse": (i32, [HelperP, u32, u32, u32]),
    "zolt_printer_add_generate_pulse": (i32, [PrinterP, u32, u32, u32]),
    "zolt_helper_set_text_linespace": (i32, [HelperP, u32]),
    "zolt_printer_set_text_linespace": (i32, [PrinterP, u32]),
    "zolt_helper_set_text_align": (i32, [HelperP, u32]),
    "zolt_printer_set_text_align": (i32, [PrinterP, u32]),
    # Page mode
    "zolt_helper_select_page_mode": (i32, [HelperP]),
    "zolt_printer_select_page_mode": (i32, [PrinterP]),
    "zolt_helper_select_standard_mode": (i32, [HelperP]),
    "zolt_printer_select_standard_mode": (i32, [PrinterP]),
    "zolt_helper_add_data_and_return_standard_mode": (i32, [HelperP]),
    "zolt_printer_set_print_and_return_standard_mode": (i32, [PrinterP]),
    "zolt_helper_add_data_in_page_mode": (i32, [HelperP]),
    "zolt_printer_print_data_in_page_mode": (i32, [PrinterP]),
    "zolt_helper_cancel_print_data_in_page_mode": (i32, [HelperP]),
    "zolt_printer_cancel_print_data_in_page_mode": (i32, [PrinterP]),
    "zolt_helper_set_print_area_in_page_mode": (i32, [HelperP, i32, i32, i32, i32]),
    "zolt_printer_set_print_area_in_page_mode": (i32, [PrinterP, i32, i32, i32, i32]),
    "zolt_helper_set_print_direction_in_page_mode": (i32, [HelperP, u32]),
    "zolt_printer_select_print_direction_in_page_mode": (i32, [PrinterP, u32]),
    "zolt_helper_set_absolute_horizontal_print_position": (i32, [HelperP, i32]),
    "zolt_printer_set_absolute_print_position": (i32, [PrinterP, i32]),
    "zolt_helper_set_absolute_vertical_print_position_in_page_mode": (i32, [HelperP, i32]),
    "zolt_printer_set_absolute_vertical_print_position_in_page_mode": (i32, [PrinterP, i32]),
    # Text and layout
    "zolt_helper_add_styled_text_utf8": (i32, [HelperP, c_char_p, u32, u32, u32, u32, c_void_p]),
    "zolt_printer_print_text_utf8": (i32, [PrinterP, c_char_p, u32, u32, u32, c_void_p]),
    "zolt_helper_add_columns": (i32, [HelperP, CellP, u32, LayoutP]),
    "zolt_printer_print_columns": (i32, [PrinterP, CellP, u32, LayoutP]),
    "zolt_helper_add_rule": (i32, [HelperP, u32, u32, u32, LayoutP]),
    "zolt_printer_print_rule": (i32, [PrinterP, u32, u32, u32, LayoutP]),
    "zolt_helper_add_left_right": (i32, [HelperP, c_char_p, c_char_p, u32, u32, u32, LayoutP]),
    "zolt_printer_print_left_right": (i32, [PrinterP, c_char_p, c_char_p, u32, u32, u32, LayoutP]),
    "zolt_helper_add_key_values": (
        i32,
        [HelperP, POINTER(c_char_p), POINTER(c_char_p), u32, LayoutP],
    ),
    "zolt_printer_print_key_values": (
        i32,
        [PrinterP, POINTER(c_char_p), POINTER(c_char_p), u32, LayoutP],
    ),
    # Bar codes and symbols
    "zolt_helper_add_bar_code": (i32, [HelperP, i32, c_char_p, u32, u32, u32, u32, u32]),
    "zolt_printer_print_bar_code": (i32, [PrinterP, i32, c_char_p, u32, u32, u32, u32]),
    "zolt_helper_add_qr_code": (i32, [HelperP, u32, u32, u32, u32, c_char_p, u32]),
    "zolt_printer_print_qr_code": (i32, [PrinterP, u32, u32, u32, u32, c_char_p, u32]),
    "zolt_helper_add_pdf417_symbol": (
        i32,
        [HelperP, u32, u32, u32, u32, u32, u32, u32, c_char_p, u32],
    ),
    "zolt_printer_print_pdf417_symbol": (
        i32,
        [PrinterP, u32, u32, u32, u32, u32, u32, u32, c_char_p, u32],
    ),
    # Pictures and stored images
    "zolt_picture_options_init": (None, [OptionsP]),
    "zolt_helper_add_picture": (i32, [HelperP, SourceP, OptionsP]),
    "zolt_printer_print_picture": (i32, [PrinterP, SourceP, OptionsP]),
    "zolt_helper_define_NV_picture": (i32, [HelperP, SourceP, OptionsP, u32, u32]),
    "zolt_printer_define_NV_picture": (i32, [PrinterP, SourceP, OptionsP, u32, u32]),
    "zolt_helper_define_downloaded_picture": (i32, [HelperP, SourceP, OptionsP, u32, u32]),
    "zolt_printer_define_downloaded_picture": (i32, [PrinterP, SourceP, OptionsP, u32, u32]),
    "zolt_helper_define_buffered_picture": (i32, [HelperP, SourceP, OptionsP]),
    "zolt_printer_define_buffered_picture": (i32, [PrinterP, SourceP, OptionsP]),
    "zolt_helper_add_NV_image": (i32, [HelperP, u32, u32, u32, u32]),
    "zolt_printer_print_NV_image": (i32, [PrinterP, u32, u32, u32, u32]),
    "zolt_helper_add_downloaded_image": (i32, [HelperP, u32, u32, u32, u32]),
    "zolt_printer_print_downloaded_image": (i32, [PrinterP, u32, u32]),
    "zolt_helper_add_buffered_image": (i32, [HelperP]),
    "zolt_printer_print_buffered_image": (i32, [PrinterP]),
    "zolt_helper_delete_all_NV_images": (i32, [HelperP]),
    "zolt_printer_delete_all_nv_images": (i32, [PrinterP]),
    # Queries, status back, confirmation
    "zolt_printer_check_printer_state": (i32, [PrinterP, POINTER(u32)]),
    "zolt_printer_get_printer_version": (i32, [PrinterP, POINTER(i32), i32]),
    "zolt_printer_get_drawer_state": (i32, [PrinterP, POINTER(u32)]),
    "zolt_printer_enable_status_back": (i32, [PrinterP, u32]),
    "zolt_printer_status": (i32, [PrinterP, u32, StateP]),
    "zolt_printer_confirm": (i32, [PrinterP, u32, StateP]),
}


class _Library:
    """The library's functions as attributes, each with its signature set."""

    def __init__(self, cdll: ctypes.CDLL, path: str) -> None:
        self.path = path
        missing = [name for name in _SIGNATURES if not hasattr(cdll, name)]
        if missing:
            raise ImportError(
                f"the library at {path} lacks {', '.join(missing)}: it is older than "
                "this package; point ZOLT_LIBRARY at a matching build"
            )
        for name, (result, arguments) in _SIGNATURES.items():
            function = getattr(cdll, name)
            function.restype = result
            function.argtypes = arguments
            setattr(self, name, function)

    def __getattr__(self, name: str) -> Any:  # for type checkers: the functions are set above
        raise AttributeError(f"the package declares no signature for {name}")


lib = _Library(*_library.load())
