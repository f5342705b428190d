"""Printer: a printer on a port, printing each operation as it is called."""

from __future__ import annotations

import ctypes
import weakref

from . import _arguments, _forms
from ._native import PrinterState, lib
from .catalogue import Model, find_model
from .enums import Feature
from .errors import PRT_ERR_UNSUPPORTED_PRINTER, ArgumentError, error_for
from .operations import Operations
from .status import Status

_STATUS_BACK_ALL = 0x4F
_VERSION_NUMBERS = 3


class Printer(Operations):
    """A printer of one model on a port, opened by ``with`` (or open()) and closed at its end.

    ``port`` is a port description: "socket://HOST[:PORT]" (9100 by default),
    "serial:/dev/ttyUSB0?baud=115200", "usb:/dev/usb/lp0", "usb://VVVV:PPPP", "file:PATH", ...
    With ``status_back`` the printer reports every change of its state as it happens (GS a), which
    status() and confirm() then read.

        with zolt.Printer("socket://192.168.1.20", model="K1001-A") as printer:
            printer.text("Hello", bold=True, size=(2, 2), align="centre")
            printer.cut()

    Every operation is sent as soon as it is called; a failure raises PrinterError. The library's
    printer object is freed when the ``with`` block ends, by close(), or when the object is
    collected. A printer is used by one thread at a time; the library releases the interpreter
    while it waits for the printer, so other threads run meanwhile.
    """

    def __init__(
        self, port: str, model: str | Model = "K1001-A", *, status_back: bool = False
    ) -> None:
        self.port = port
        self._port = _arguments.text("port", port)
        self.model = find_model(model)
        self._status_back_wanted = status_back
        self._status_back = False
        handle = ctypes.c_void_p()
        code = lib.PrtPrinterCreatorA(ctypes.byref(handle), self.model.name.encode())
        if code:
            raise error_for(code)
        self._handle = handle
        self._forms = _forms.PRINTER
        self._destroy = weakref.finalize(self, lib.PrtPrinterDestroy, handle)

    # ---- life -------------------------------------------------------------------------------

    def open(self) -> None:
        """Opens the port (an open one is replaced), and enables status back when asked for."""
        self._run(lib.PrtPortOpenA(self._handle, self._port))
        # The printer on the other end may have been reset since: its code table is not known.
        self._run(self._forms.reset_text_state(self._handle))
        self._status_back = False
        if self._status_back_wanted:
            self.enable_status_back()

    def close(self) -> None:
        """Closes the port and frees the printer object; later calls raise PrinterError
        (PRT_ERR_HANDLE). Bytes whose write had failed are dropped."""
        if self._handle is None:
            return
        lib.PrtPortClose(self._handle)
        self._destroy()
        self._handle = None

    @property
    def closed(self) -> bool:
        return self._handle is None

    def __enter__(self) -> Printer:
        self.open()
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def __repr__(self) -> str:
        return f"<zolt.Printer {self.model.name} on {self.port}{' closed' if self.closed else ''}>"

    # ---- what only a printer does -----------------------------------------------------------

    def raw(self, data: bytes, *, reply: int = 0) -> bytes:
        """Sends bytes unchanged and, with ``reply`` above 0, reads up to that many bytes of answer
        within the port's read timeout (PortError PRT_ERR_IO_READ_TIMEOUT when none comes). The
        next text selects its code table afresh."""
        encoded = _arguments.data("data", data)
        size = _arguments.integer("reply", reply, 0, 0xFFFFFFFF)
        answer = ctypes.create_string_buffer(size) if size else None
        length = ctypes.c_uint32(0)
        self._run(
            lib.zolt_printer_directio(
                self._handle, encoded, len(encoded), answer, size, ctypes.byref(length)
            )
        )
        self._run(self._forms.reset_text_state(self._handle))
        return answer.raw[: length.value] if answer is not None else b""

    def enable_status_back(self, enabled: bool = True) -> None:
        """Asks the printer to report each change of its state (paper, cover, on line, drawer,
        errors, feed button) as it happens, or stops it."""
        self._run(
            lib.zolt_printer_enable_status_back(self._handle, _STATUS_BACK_ALL if enabled else 0)
        )
        self._status_back = enabled

    def status(self, timeout: float = 0.5) -> Status:
        """The printer's state.

        With status back on: the next state the printer reported that no call has given yet (each
        change comes once, oldest first), waiting up to ``timeout`` seconds for one; when none is
        new, the latest again with ``changed`` False. Otherwise the model's probe is asked (about
        100 ms a request); a model without one (Feature.STATUS_QUERY) raises ArgumentError
        (PRT_ERR_UNSUPPORTED_PRINTER). A printer that does not answer raises PortError
        (PRT_ERR_IO_READ_TIMEOUT)."""
        if self._status_back:
            state = PrinterState()
            self._run(
                lib.zolt_printer_status(
                    self._handle, _arguments.seconds("timeout", timeout), ctypes.byref(state)
                )
            )
            return Status._from_state(state)
        if Feature.STATUS_QUERY not in self.model.features:
            raise ArgumentError(
                PRT_ERR_UNSUPPORTED_PRINTER,
                f"{self.model.name} cannot be asked for its state: use status_back=True",
            )
        word = ctypes.c_uint32(0)
        self._run(lib.zolt_printer_check_printer_state(self._handle, ctypes.byref(word)))
        return Status._from_probe(word.value)

    def confirm(self, timeout: float = 10.0) -> Status | None:
        """Waits until the printer has printed everything sent so far (up to ``timeout`` seconds).

        Returns the latest state with status back on, else None. Raises StatusError when a status
        packet says the job cannot go on (PRT_ERR_JOB_PAPER_END, ..._COVER_OPEN, ..._OFFLINE,
        ..._CUTTER_ERROR, ..._PRINTER_ERROR), PortError (PRT_ERR_IO_READ_TIMEOUT) when no answer
        came in time."""
        state = PrinterState()
        self._run(
            lib.zolt_printer_confirm(
                self._handle, _arguments.seconds("timeout", timeout), ctypes.byref(state)
            )
        )
        return Status._from_state(state) if state.known else None

    def version(self) -> tuple[int, int, int]:
        """The printer's firmware version (major, minor, patch)."""
        values = (ctypes.c_int32 * _VERSION_NUMBERS)()
        self._run(lib.zolt_printer_get_printer_version(self._handle, values, _VERSION_NUMBERS - 1))
        major, minor, patch = values
        return major, minor, patch

    def is_drawer_open(self) -> bool:
        """Whether the cash drawer is open (asks the printer; takes about half a second)."""
        state = ctypes.c_uint32(0)
        self._run(lib.zolt_printer_get_drawer_state(self._handle, ctypes.byref(state)))
        return bool(state.value)
