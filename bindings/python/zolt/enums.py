"""Named values of the printing arguments (zolt_constants.h, zolt_image.h), and one way of reading
an argument given as a member, its number or its name."""

from __future__ import annotations

import enum
import functools
from typing import TypeVar, Union

from .errors import argument_error


class Align(enum.IntEnum):
    """Alignment of text, bar codes, symbols and pictures."""

    LEFT = 0
    CENTRE = 1
    CENTER = 1
    RIGHT = 2


class Font(enum.IntEnum):
    """Font A (12 x 24 dots on most models) or the smaller font B."""

    A = 0
    B = 1


class BarcodeKind(enum.IntEnum):
    """One-dimensional bar codes (the forms whose data length is sent before the data)."""

    UPC_A = 65
    UPC_E = 66
    EAN13 = 67
    EAN8 = 68
    CODE39 = 69
    ITF = 70
    CODABAR = 71
    CODE93 = 72
    CODE128 = 73


class Hri(enum.IntEnum):
    """Where a bar code's human-readable characters go."""

    NONE = 0
    ABOVE = 1
    BELOW = 2
    BOTH = 3


class QrErrorCorrection(enum.IntEnum):
    """How much of a QR code may be lost: L about 7 %, M 15 %, Q 25 %, H 30 %."""

    L = 48
    M = 49
    Q = 50
    H = 51


class Cut(enum.IntEnum):
    """A full cut, or a partial one that leaves the receipt hanging by a bridge."""

    FULL = 0
    PARTIAL = 1


class Dither(enum.IntEnum):
    """How a picture's grey becomes dots (see zolt_image.h for when each suits)."""

    FLOYD_STEINBERG = 0
    ATKINSON = 1
    BAYER = 2
    THRESHOLD = 3


class PictureOutput(enum.IntEnum):
    """The command form a picture is sent in; AUTO lets the model decide."""

    AUTO = 0
    RASTER = 1
    RASTER_COMPRESSED = 2
    GRAPHICS = 3
    COLUMN_24 = 4
    COLUMN_8 = 5


class PageDirection(enum.IntEnum):
    """Where a page's first line begins in page mode, and which way it runs."""

    LEFT_TO_RIGHT = 0
    BOTTOM_TO_TOP = 1
    RIGHT_TO_LEFT = 2
    TOP_TO_BOTTOM = 3


E = TypeVar("E", bound=enum.IntEnum)
EnumArgument = Union[enum.IntEnum, int, str]


def member(kind: type[E], value: EnumArgument, argument: str) -> E:
    """``value`` as a member of ``kind``: a member, its number, or its name in any case, with "-"
    or " " for "_" ("centre", "ean13", "floyd-steinberg")."""
    if type(value) is kind:
        return value
    if type(value) is str:
        found = _spellings(kind).get(value)
        if found is not None:
            return found
        value_key = value.strip().upper().replace("-", "_").replace(" ", "_")
        if value_key in kind.__members__:
            return kind[value_key]
    elif isinstance(value, int) and not isinstance(value, (bool, enum.Enum)):
        try:
            return kind(value)
        except ValueError:
            pass
    names = ", ".join(repr(name.lower()) for name in kind.__members__)
    raise argument_error(f"{argument} must be one of {names} (or {kind.__name__}), not {value!r}")


@functools.lru_cache(maxsize=None)
def _spellings(kind: type[E]) -> dict[str, E]:
    """The names of a kind's members as users write them: "centre", "CENTRE", "floyd-steinberg"."""
    spellings: dict[str, E] = {}
    for name, found in kind.__members__.items():
        for spelling in (name, name.lower(), name.replace("_", "-").lower()):
            spellings[spelling] = found
    return spellings


class Feature(enum.IntFlag):
    """What a catalogue model can do (zolt_model_info.features)."""

    RECEIPT_COMMANDS = 0x01
    LABEL_COMMANDS = 0x02
    PAGE_MODE = 0x04
    RASTER_COMPRESSION = 0x08
    USB_CONTROL = 0x10
    STATUS_QUERY = 0x20
    CATCH_ALL = 0x80
