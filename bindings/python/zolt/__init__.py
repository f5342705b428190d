"""zolt: receipt and label printers from Python, over the zolt C library (libzolt.so).

    import zolt

    with zolt.Printer("socket://192.168.1.20:9100", model="K1001-A") as printer:
        printer.text("Coffee House", bold=True, size=(2, 2), align="centre")
        printer.left_right("Flat white", "3.50")
        printer.qr("https://example.test/receipt/42")
        printer.cut()

Printer sends each operation at once; Commands builds the same bytes without a port. Every
failure raises PrinterError (ArgumentError, PortError, StatusError) with the library's result
code and message. zolt.testing runs the virtual printer for tests.
"""

from ._native import lib as _lib
from .catalogue import Model, find_model, models
from .commands import Commands
from .enums import (
    Align,
    BarcodeKind,
    Cut,
    Dither,
    Feature,
    Font,
    Hri,
    PageDirection,
    PictureOutput,
    QrErrorCorrection,
)
from .errors import (
    ArgumentError,
    PortError,
    PrinterError,
    StatusError,
    message,
    set_language,
    user_language,
)
from .layout import Cell
from .page import PageMode
from .printer import Printer
from .status import Status

__version__: str = _lib.zolt_version().decode()


def version() -> str:
    """The version of the loaded libzolt (the package's version too)."""
    return __version__


def library_path() -> str:
    """Where the loaded libzolt came from."""
    return _lib.path


__all__ = [
    "Align",
    "ArgumentError",
    "BarcodeKind",
    "Cell",
    "Commands",
    "Cut",
    "Dither",
    "Feature",
    "Font",
    "Hri",
    "Model",
    "PageDirection",
    "PageMode",
    "PictureOutput",
    "PortError",
    "Printer",
    "PrinterError",
    "QrErrorCorrection",
    "Status",
    "StatusError",
    "find_model",
    "library_path",
    "message",
    "models",
    "set_language",
    "user_language",
    "version",
]
