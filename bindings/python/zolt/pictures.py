"""Pictures as users have them: a path, the bytes of a PNG, JPEG or BMP file, or a Pillow image.

Pillow is never imported here: an image is recognised as Pillow's only when the caller's program
has loaded Pillow already (it made the image), so the package works without it."""

from __future__ import annotations

import ctypes
import os
import sys
from dataclasses import dataclass
from typing import Any, Union

from . import _arguments
from ._native import PictureOptions, PictureSource, lib
from .enums import Align, Dither, EnumArgument, PictureOutput, member
from .errors import argument_error

PictureLike = Union[str, "os.PathLike[str]", bytes, bytearray, memoryview, Any]

_FILE = 1
_ENCODED = 3
_PIXELS = 4
# Pillow mode: (pixel layout of zolt_image.h, bytes per row for a width)
_PIXEL_LAYOUTS = {
    "1": (5, lambda width: (width + 7) // 8),  # ZOLT_PIXELS_WHITE1: Pillow's set bit is white
    "L": (1, lambda width: width),  # ZOLT_PIXELS_GREY8
    "RGB": (2, lambda width: 3 * width),  # ZOLT_PIXELS_RGB24
    "RGBA": (3, lambda width: 4 * width),  # ZOLT_PIXELS_RGBA32
}
_PAPER_WIDTH = -1
_OWN_SIZE = 0
_INT32_MAX = 0x7FFFFFFF


@dataclass
class Picture:
    """A picture source and its options in the library's form, with the bytes they point at."""

    source: PictureSource
    options: PictureOptions
    data: bytes


def picture(
    source: PictureLike,
    *,
    width: int | str | None = None,
    height: int | None = None,
    dither: EnumArgument = Dither.FLOYD_STEINBERG,
    threshold: int = 128,
    contrast: float = 1.0,
    brightness: float = 0.0,
    gamma: float = 1.0,
    align: EnumArgument = Align.CENTRE,
    output: EnumArgument = PictureOutput.AUTO,
    invert: bool = False,
) -> Picture:
    """The library's source and options for a picture (see Printer.picture for the arguments)."""
    native, data = _source(source)
    options = PictureOptions()
    lib.zolt_picture_options_init(ctypes.byref(options))
    options.width = _width(width)
    options.height = 0 if height is None else _arguments.integer("height", height, 1, _INT32_MAX)
    options.dither = member(Dither, dither, "dither")
    options.threshold = _arguments.integer("threshold", threshold, 0, 0xFFFFFFFF)
    options.contrast = _arguments.number("contrast", contrast)
    options.brightness = _arguments.number("brightness", brightness)
    options.gamma = _arguments.number("gamma", gamma)
    options.align = member(Align, align, "align")
    options.output = member(PictureOutput, output, "output")
    options.invert = 1 if invert else 0
    return Picture(native, options, data)


def _width(width: int | str | None) -> int:
    if width is None or width == "paper":
        return _PAPER_WIDTH
    if width == "own":
        return _OWN_SIZE
    return _arguments.integer(
        "width (dots; or None for the paper, 'own' for one dot a pixel)", width, 1, _INT32_MAX
    )


def _source(source: PictureLike) -> tuple[PictureSource, bytes]:
    if isinstance(source, (str, os.PathLike)):
        path = os.fsencode(source)
        if not path or b"\0" in path:
            raise argument_error(f"{source!r} is no file path")
        return _native_source(_FILE, path, len(path)), path
    if isinstance(source, (bytes, bytearray, memoryview)):
        data = bytes(source)
        return _native_source(_ENCODED, data, len(data)), data
    image_module = sys.modules.get("PIL.Image")
    if image_module is not None and isinstance(source, image_module.Image):
        return _pillow_source(source)
    raise argument_error(
        "a picture is a file path, the bytes of a PNG, JPEG or BMP file, or a "
        f"Pillow image, not {type(source).__name__}"
    )


def _pillow_source(image: Any) -> tuple[PictureSource, bytes]:
    if image.mode not in _PIXEL_LAYOUTS:
        image = image.convert("RGBA")
    layout, stride = _PIXEL_LAYOUTS[image.mode]
    width, height = image.size
    pixels = image.tobytes()
    native = _native_source(_PIXELS, pixels, len(pixels))
    native.format = layout
    native.width = width
    native.height = height
    native.stride = stride(width)
    return native, pixels


def _native_source(kind: int, data: bytes, size: int) -> PictureSource:
    return PictureSource(
        kind=kind, data=ctypes.cast(ctypes.c_char_p(data), ctypes.c_void_p), size=size
    )
