"""Receipt layout: cells of a row, laid out by the library across the paper (zolt_layout.h)."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Iterable, Sequence, Union

from . import _arguments
from ._native import LayoutCell, LayoutOptions
from .enums import Align, EnumArgument, Font, member
from .errors import argument_error

_WIDTH_COLUMNS = 0
_WIDTH_FRACTION = 1
_WIDTH_REST = 2
_CELL_TRUNCATE = 0x01
_MAX_CELLS = 16
_MAX_AREA_DOTS = 65535


@dataclass(frozen=True)
class Cell:
    """One cell of a row.

    ``width``: None takes what the other cells leave (shared evenly by all such cells), an int is a
    number of columns (character cells of the row's font), a float from 0 to 1 a share of the line.
    A text wider than its cell wraps onto more lines, unless ``truncate`` ends it in an ellipsis.
    ``font`` None takes the row's font.
    """

    text: str
    width: int | float | None = None
    align: EnumArgument = Align.LEFT
    bold: bool = False
    underline: bool = False
    reverse: bool = False
    size: _arguments.Size = (1, 1)
    font: EnumArgument | None = None
    truncate: bool = False


CellLike = Union[Cell, str]


class NativeRow:
    """Cells in the library's form, with the texts they point at kept alive."""

    def __init__(self, cells: Sequence[CellLike], font: Font) -> None:
        if isinstance(cells, (str, Cell)) or not 1 <= len(cells) <= _MAX_CELLS:
            raise argument_error(f"a row is a sequence of 1 to {_MAX_CELLS} cells (Cell or str)")
        self.texts = [
            _arguments.text("cell text", c.text if isinstance(c, Cell) else c) for c in cells
        ]
        self.array = (LayoutCell * len(cells))()
        for native, cell, encoded in zip(self.array, cells, self.texts):
            _fill_cell(native, cell if isinstance(cell, Cell) else Cell(cell), encoded, font)
        self.count = len(cells)


def _fill_cell(native: LayoutCell, cell: Cell, encoded: bytes, row_font: Font) -> None:
    native.text = encoded
    native.width_kind, native.width = _cell_width(cell.width)
    native.alignment = member(Align, cell.align, "cell align")
    font = row_font if cell.font is None else member(Font, cell.font, "cell font")
    native.style = _arguments.style(cell.bold, cell.underline, cell.reverse, False, font is Font.B)
    native.size = _arguments.size(cell.size)
    native.flags = _CELL_TRUNCATE if cell.truncate else 0


def _cell_width(width: int | float | None) -> tuple[int, int]:
    if width is None:
        return _WIDTH_REST, 0
    if isinstance(width, float):
        if 0.0 < width <= 1.0:
            return _WIDTH_FRACTION, max(1, round(width * 1000))
        raise argument_error(f"a cell's share of the line is above 0 and at most 1, not {width!r}")
    return _WIDTH_COLUMNS, _arguments.integer("cell width (columns)", width, 1, 0xFFFFFFFF)


def options(font: Font, area_dots: int | None) -> LayoutOptions:
    """Layout options for a font and an area (None: the model's line)."""
    area = (
        0 if area_dots is None else _arguments.integer("area (dots)", area_dots, 1, _MAX_AREA_DOTS)
    )
    return LayoutOptions(font=font, area_dots=area)


def fill_character(fill: str | None, argument: str) -> int:
    """One character as the Unicode number the rule and leader operations take (None: 0)."""
    if fill is None or fill == "":
        return 0
    if isinstance(fill, str) and len(fill) == 1:
        return ord(fill)
    raise argument_error(f"{argument} must be one character, not {fill!r}")


def key_value_texts(pairs: Iterable[tuple[str, str]]) -> tuple[list[bytes], list[bytes]]:
    """Keys and values of a block as UTF-8."""
    keys, values = [], []
    for pair in pairs:
        if not (isinstance(pair, tuple) and len(pair) == 2):
            raise argument_error(f"key_values takes (key, value) pairs or a mapping, not {pair!r}")
        keys.append(_arguments.text("key", pair[0]))
        values.append(_arguments.text("value", pair[1]))
    if not keys:
        raise argument_error("key_values needs at least one pair")
    return keys, values
