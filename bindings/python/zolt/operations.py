"""The printing operations, written once for Printer (which sends each at once) and Commands (which
collects the bytes): both run them through their level's forms (_forms), so the same call gives the
same bytes."""

from __future__ import annotations

import ctypes
from typing import Any, Iterable, Mapping, Sequence, Tuple, Union

from . import _arguments, layout, pictures
from .enums import (
    Align,
    BarcodeKind,
    Cut,
    Dither,
    EnumArgument,
    Font,
    Hri,
    PageDirection,
    PictureOutput,
    QrErrorCorrection,
    member,
)
from .errors import argument_error, error_for
from .page import PageMode

_QR_MODELS = {1: 49, 2: 50}
_PDF417_EC_BY_LEVEL = 48
_PDF417_EC_BY_RATIO = 49
_PDF417_MAX_DATA = 65532
_DRAWER_PINS = {2: 0, 5: 1}
_PULSE_UNIT_MS = 2


class Operations:
    """Text, layout, bar codes, symbols, pictures, stored images, paper and drawer."""

    _forms: Any
    _handle: Any
    _page_mode: bool = False

    def _run(self, code: int) -> None:
        if code:
            raise error_for(code)

    # ---- text and layout --------------------------------------------------------------------

    def text(
        self,
        text: str,
        *,
        bold: bool = False,
        underline: bool = False,
        reverse: bool = False,
        double_strike: bool = False,
        size: _arguments.Size = (1, 1),
        align: EnumArgument = Align.LEFT,
        font: EnumArgument = Font.A,
        end: str = "\n",
    ) -> None:
        """Prints ``text`` followed by ``end`` (a line feed, as print() does; "" for none).

        Any script: the characters go through the printer's code tables and double-byte mode, each
        table selected only when it changes. ``size`` is (width, height), each 1 to 8, or one
        number for both; ``align`` is not sent in page mode."""
        encoded = _arguments.text("text", text)
        if end:
            encoded += b"\n" if end == "\n" else _arguments.text("end", end)
        font_b = member(Font, font, "font") is Font.B
        self._run(
            self._forms.text(
                self._handle,
                encoded,
                len(encoded),
                member(Align, align, "align"),
                _arguments.style(bold, underline, reverse, double_strike, font_b),
                _arguments.size(size),
                None,
            )
        )

    def columns(
        self,
        cells: Sequence[layout.CellLike],
        *,
        font: EnumArgument = Font.A,
        area: int | None = None,
    ) -> None:
        """Prints one row of cells (Cell, or a str taking the width the others leave), wrapped
        onto as many lines as its tallest cell needs. Columns count in ``font``'s character cells
        across the line, or across ``area`` dots."""
        font = member(Font, font, "font")
        row = layout.NativeRow(cells, font)
        self._run(
            self._forms.columns(
                self._handle, row.array, row.count, ctypes.byref(layout.options(font, area))
            )
        )

    def rule(
        self,
        character: str | None = None,
        *,
        bold: bool = False,
        size: _arguments.Size = (1, 1),
        font: EnumArgument = Font.A,
        area: int | None = None,
    ) -> None:
        """A line of ``character`` across the paper (None: a box-drawing line where the printer
        has one, else "-")."""
        font = member(Font, font, "font")
        self._run(
            self._forms.rule(
                self._handle,
                layout.fill_character(character, "character"),
                _arguments.style(bold, False, False, False, font is Font.B),
                _arguments.size(size),
                ctypes.byref(layout.options(font, area)),
            )
        )

    def left_right(
        self,
        left: str,
        right: str,
        *,
        fill: str | None = None,
        bold: bool = False,
        underline: bool = False,
        size: _arguments.Size = (1, 1),
        font: EnumArgument = Font.A,
        area: int | None = None,
    ) -> None:
        """``left`` at the left and ``right`` at the right of one line, the gap filled with
        ``fill`` (None: spaces): "TOTAL ........ 16.65". A long left text wraps."""
        font = member(Font, font, "font")
        self._run(
            self._forms.left_right(
                self._handle,
                _arguments.text("left", left),
                _arguments.text("right", right),
                layout.fill_character(fill, "fill"),
                _arguments.style(bold, underline, False, False, font is Font.B),
                _arguments.size(size),
                ctypes.byref(layout.options(font, area)),
            )
        )

    def key_values(
        self,
        pairs: Mapping[str, str] | Iterable[Tuple[str, str]],
        *,
        font: EnumArgument = Font.A,
        area: int | None = None,
    ) -> None:
        """Pairs as a block: the keys in a column as wide as the widest, each value beside it."""
        font = member(Font, font, "font")
        keys, values = layout.key_value_texts(
            pairs.items() if isinstance(pairs, Mapping) else pairs
        )
        key_array = (ctypes.c_char_p * len(keys))(*keys)
        value_array = (ctypes.c_char_p * len(values))(*values)
        self._run(
            self._forms.key_values(
                self._handle,
                key_array,
                value_array,
                len(keys),
                ctypes.byref(layout.options(font, area)),
            )
        )

    def line_spacing(self, dots: int) -> None:
        """Sets the line spacing to ``dots`` (0 to 255)."""
        self._run(self._forms.line_spacing(self._handle, _arguments.integer("dots", dots, 0, 255)))

    # ---- bar codes and symbols --------------------------------------------------------------

    def barcode(
        self,
        data: str | bytes,
        kind: EnumArgument = BarcodeKind.EAN13,
        *,
        width: int = 2,
        height: int = 80,
        hri: EnumArgument = Hri.BELOW,
        align: EnumArgument = Align.LEFT,
    ) -> None:
        """A one-dimensional bar code. ``width`` is the module width (1 to 6 dots), ``height`` the
        bar height (1 to 255 dots), ``hri`` where the readable digits go. CODE128 data without a
        code set ("{A", "{B", "{C") is sent in code set B."""
        kind = member(BarcodeKind, kind, "kind")
        encoded = _arguments.data("data", data, nul_allowed=False)
        if kind is BarcodeKind.CODE128 and not encoded.startswith(b"{"):
            encoded = b"{B" + encoded
        self._run(
            self._forms.bar_code(
                self._handle,
                kind,
                encoded,
                len(encoded),
                _arguments.integer("width", width, 1, 6),
                _arguments.integer("height", height, 1, 255),
                member(Align, align, "align"),
                member(Hri, hri, "hri"),
            )
        )

    def qr(
        self,
        data: str | bytes,
        *,
        size: int = 6,
        ec: EnumArgument = QrErrorCorrection.M,
        model: int = 2,
        align: EnumArgument = Align.LEFT,
    ) -> None:
        """A QR code of ``data`` (str as UTF-8, or bytes): ``size`` dots a module (1 to 16), error
        correction ``ec`` ("L", "M", "Q", "H"), model 2 (or the older 1)."""
        if model not in _QR_MODELS:
            raise argument_error(f"model must be 1 or 2, not {model!r}")
        encoded = _arguments.data("data", data)
        self._run(
            self._forms.qr_code(
                self._handle,
                _QR_MODELS[model],
                _arguments.integer("size", size, 1, 16),
                member(QrErrorCorrection, ec, "ec"),
                member(Align, align, "align"),
                encoded,
                len(encoded),
            )
        )

    def pdf417(
        self,
        data: str | bytes,
        *,
        columns: int = 0,
        rows: int = 0,
        module_width: int = 3,
        row_height: int = 3,
        ec_level: int = 1,
        ec_ratio: int | None = None,
        truncated: bool = False,
        align: EnumArgument | None = None,
    ) -> None:
        """A PDF417 symbol: ``columns`` 1 to 30 and ``rows`` 3 to 90 (0: chosen to fit),
        ``module_width`` and ``row_height`` 2 to 8; error correction by ``ec_level`` (0 to 8) or,
        when given, ``ec_ratio`` (1 to 40 tenths of the data). ``align`` (outside page mode) is
        sent before the symbol when given."""
        encoded = _arguments.data("data", data)
        if not 1 <= len(encoded) <= _PDF417_MAX_DATA:
            raise argument_error(
                f"PDF417 data is 1 to {_PDF417_MAX_DATA} bytes, not {len(encoded)}"
            )
        if ec_ratio is None:
            ec_mode = _PDF417_EC_BY_LEVEL
            ec_value = 48 + _arguments.integer("ec_level", ec_level, 0, 8)
        else:
            ec_mode, ec_value = _PDF417_EC_BY_RATIO, _arguments.integer("ec_ratio", ec_ratio, 1, 40)
        settings = (
            _arguments.integer("columns", columns, 0, 30),
            _arguments.integer("rows", rows, 0, 90),
            _arguments.integer("module_width", module_width, 2, 8),
            _arguments.integer("row_height", row_height, 2, 8),
        )
        if align is not None and not self._page_mode:
            self._run(self._forms.align(self._handle, member(Align, align, "align")))
        self._run(
            self._forms.pdf417(
                self._handle,
                *settings,
                ec_mode,
                ec_value,
                1 if truncated else 0,
                encoded,
                len(encoded),
            )
        )

    # ---- pictures and stored images ---------------------------------------------------------

    def picture(
        self,
        source: pictures.PictureLike,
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
    ) -> None:
        """Prints a picture: a file path, the bytes of a PNG, JPEG or BMP file, or a Pillow image.

        ``width`` in dots (None: the paper's width; "own": one dot a pixel), ``height`` None keeps
        the aspect ratio. ``dither``: "floyd-steinberg", "atkinson", "bayer" or "threshold"
        (darker than ``threshold`` prints: for pictures already black and white). ``contrast``
        (0 to 4), ``brightness`` (-1 to 1) and ``gamma`` (0.1 to 10) adjust the tone first.
        ``output`` forces a command form (PictureOutput); the model decides by default."""
        native = pictures.picture(
            source,
            width=width,
            height=height,
            dither=dither,
            threshold=threshold,
            contrast=contrast,
            brightness=brightness,
            gamma=gamma,
            align=align,
            output=output,
            invert=invert,
        )
        self._run(
            self._forms.picture(
                self._handle, ctypes.byref(native.source), ctypes.byref(native.options)
            )
        )

    def define_nv_image(self, key: str, source: pictures.PictureLike, **options: Any) -> None:
        """Stores a picture in the printer's non-volatile memory under ``key`` (two printable
        characters), kept across power cycles. ``options`` as picture()."""
        native = pictures.picture(source, **options)
        self._run(
            self._forms.define_nv(
                self._handle,
                ctypes.byref(native.source),
                ctypes.byref(native.options),
                *_arguments.key(key),
            )
        )

    def print_nv_image(self, key: str, *, scale: Tuple[int, int] = (1, 1)) -> None:
        """Prints the non-volatile image ``key`` at ``scale`` (horizontal, vertical: 1 or 2)."""
        if not (isinstance(scale, tuple) and len(scale) == 2):
            raise argument_error(f"scale is (horizontal, vertical), not {scale!r}")
        x, y = (_arguments.integer("scale", value, 1, 2) for value in scale)
        self._run(self._forms.print_nv(self._handle, *_arguments.key(key), x, y))

    def delete_nv_images(self) -> None:
        """Deletes every non-volatile image."""
        self._run(self._forms.delete_nv(self._handle))

    def define_downloaded_image(
        self, key: str, source: pictures.PictureLike, **options: Any
    ) -> None:
        """Stores a picture in the printer's download memory (lost at power off) under ``key``."""
        native = pictures.picture(source, **options)
        self._run(
            self._forms.define_downloaded(
                self._handle,
                ctypes.byref(native.source),
                ctypes.byref(native.options),
                *_arguments.key(key),
            )
        )

    def print_downloaded_image(self, key: str) -> None:
        """Prints the downloaded image ``key``."""
        self._run(self._forms.print_downloaded(self._handle, *_arguments.key(key)))

    def define_buffered_image(self, source: pictures.PictureLike, **options: Any) -> None:
        """Stores a picture in the print buffer, printed by print_buffered_image()."""
        native = pictures.picture(source, **options)
        self._run(
            self._forms.define_buffered(
                self._handle, ctypes.byref(native.source), ctypes.byref(native.options)
            )
        )

    def print_buffered_image(self) -> None:
        """Prints the picture stored in the print buffer."""
        self._run(self._forms.print_buffered(self._handle))

    # ---- paper, drawer, printer -------------------------------------------------------------

    def feed(self, lines: int = 1) -> None:
        """Prints what is in the line and feeds ``lines`` lines (0 to 255)."""
        self._run(self._forms.feed(self._handle, _arguments.integer("lines", lines, 0, 255)))

    def cut(self, partial: Union[bool, EnumArgument] = False, *, feed: int = 0) -> None:
        """Feeds ``feed`` units (0 to 255) and cuts: fully, or partially with ``partial=True``
        (or Cut.PARTIAL)."""
        if isinstance(partial, bool):
            mode = Cut.PARTIAL if partial else Cut.FULL
        else:
            mode = member(Cut, partial, "partial")
        self._run(self._forms.cut(self._handle, mode, _arguments.integer("feed", feed, 0, 255)))

    def drawer(self, pin: int = 2, *, on_ms: int = 100, off_ms: int = 100) -> None:
        """Opens the cash drawer on connector ``pin`` 2 or 5, with a pulse of ``on_ms`` then
        ``off_ms`` milliseconds (0 to 510, in steps of 2)."""
        if pin not in _DRAWER_PINS:
            raise argument_error(f"pin must be 2 or 5, not {pin!r}")
        on = _arguments.integer("on_ms", on_ms, 0, 255 * _PULSE_UNIT_MS) // _PULSE_UNIT_MS
        off = _arguments.integer("off_ms", off_ms, 0, 255 * _PULSE_UNIT_MS) // _PULSE_UNIT_MS
        self._run(self._forms.pulse(self._handle, _DRAWER_PINS[pin], on, off))

    def initialize(self) -> None:
        """Resets the printer (ESC @): modes, styles and code table back to the power-on state."""
        self._run(self._forms.initialize(self._handle))
        self._run(self._forms.reset_text_state(self._handle))

    def page(
        self,
        area: Tuple[int, int, int, int] | None = None,
        *,
        direction: EnumArgument | None = None,
    ) -> PageMode:
        """Page mode as a context manager: what is printed inside is laid out on a page, printed
        when the block ends (and discarded when it ends with an exception).

        ``area`` is (x, y, width, height) in dots; ``direction`` where the first line begins
        (PageDirection). ``with printer.page((0, 0, 576, 400)) as page: page.move_to(x=300)``"""
        return PageMode(
            self, area, None if direction is None else member(PageDirection, direction, "direction")
        )
