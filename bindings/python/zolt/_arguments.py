"""Checks and conversions of the arguments users pass, with messages that say what to give.

ctypes would silently cut an integer to its low 32 bits and the library takes many values as their
low byte, so numbers are checked against their ranges here before any call."""

from __future__ import annotations

from typing import Tuple, Union

from .errors import argument_error

Size = Union[int, Tuple[int, int]]


def integer(argument: str, value: object, low: int, high: int) -> int:
    """``value`` when it is an integer from ``low`` to ``high``."""
    if type(value) is int and low <= value <= high:
        return value
    if isinstance(value, int) and not isinstance(value, bool) and low <= value <= high:
        return int(value)
    raise argument_error(f"{argument} must be an integer from {low} to {high}, not {value!r}")


def number(argument: str, value: object) -> float:
    """``value`` as a float (ints accepted)."""
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return float(value)
    raise argument_error(f"{argument} must be a number, not {value!r}")


def text(argument: str, value: object) -> bytes:
    """A str as the NUL-free UTF-8 the library's text operations take."""
    if not isinstance(value, str):
        raise argument_error(f"{argument} must be a str, not {type(value).__name__}")
    try:
        encoded = value.encode()
    except UnicodeEncodeError as error:
        raise argument_error(
            f"{argument} holds {value[error.start]!r}, which UTF-8 cannot carry"
        ) from None
    if b"\0" in encoded:
        raise argument_error(f"{argument} holds a NUL character, which ends a text")
    return encoded


def data(argument: str, value: object, *, nul_allowed: bool = True) -> bytes:
    """Symbol or raw data: bytes as they are, a str as UTF-8."""
    if isinstance(value, str):
        return text(argument, value)
    if isinstance(value, (bytes, bytearray, memoryview)):
        result = bytes(value)
        if not nul_allowed and b"\0" in result:
            raise argument_error(f"{argument} holds a 00 byte, which this symbology cannot carry")
        return result
    raise argument_error(f"{argument} must be str or bytes, not {type(value).__name__}")


def size(value: Size) -> int:
    """A character size (width, height), or one number for both, each 1 to 8, as the size byte."""
    known = _SIZE_BYTES.get(value) if type(value) is tuple else None
    if known is not None:
        return known
    pair = value if isinstance(value, tuple) and len(value) == 2 else (value, value)
    width = integer("size width", pair[0], 1, 8)
    height = integer("size height", pair[1], 1, 8)
    return ((width - 1) << 4) | (height - 1)


_SIZE_BYTES = {(w, h): ((w - 1) << 4) | (h - 1) for w in range(1, 9) for h in range(1, 9)}

# Style flags of the text and layout operations (TEXT_STYLE_..., zolt_constants.h).
STYLE_FONT_B = 0x01
STYLE_BOLD = 0x02
STYLE_UNDERLINE = 0x04
STYLE_REVERSE = 0x08
STYLE_DOUBLE_STRIKE = 0x10


def style(bold: bool, underline: bool, reverse: bool, double_strike: bool, font_b: bool) -> int:
    """The style flags for these choices."""
    return (
        (STYLE_BOLD if bold else 0)
        | (STYLE_UNDERLINE if underline else 0)
        | (STYLE_REVERSE if reverse else 0)
        | (STYLE_DOUBLE_STRIKE if double_strike else 0)
        | (STYLE_FONT_B if font_b else 0)
    )


def key(value: object) -> tuple[int, int]:
    """A stored image's key: two printable ASCII characters ("LG")."""
    if isinstance(value, str) and len(value) == 2 and all(" " <= c <= "~" for c in value):
        return ord(value[0]), ord(value[1])
    raise argument_error(f'an image key is two printable ASCII characters ("LG"), not {value!r}')


def seconds(argument: str, value: object) -> int:
    """A timeout in seconds as whole milliseconds."""
    milliseconds = round(number(argument, value) * 1000)
    return integer(f"{argument} in milliseconds", milliseconds, 0, 0xFFFFFFFF)
