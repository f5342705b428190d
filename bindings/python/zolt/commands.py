"""Commands: the printer's bytes, built without a port, for programs that move them themselves."""

from __future__ import annotations

import ctypes
import weakref

from . import _arguments, _forms
from ._native import HelperP, lib
from .catalogue import Model, find_model
from .errors import PRT_ERR_HANDLE, PrinterError, error_for
from .operations import Operations


class Commands(Operations):
    """A command buffer for one model, holding the bytes of every operation called on it.

    The bytes equal those Printer sends for the same calls. ``bytes(commands)`` or ``.data`` gives
    them, ``take()`` gives them and empties the buffer. The buffer is freed by close(), at the end
    of a ``with`` block, or when the object is collected.

        commands = zolt.Commands("K1011-A")
        commands.text("Hello", bold=True)
        commands.cut()
        socket.sendall(commands.take())
    """

    def __init__(self, model: str | Model = "K1001-A") -> None:
        self.model = find_model(model)
        helper = HelperP()
        code = lib.zolt_helper_creator2(ctypes.byref(helper), self.model.model_id)
        if code:
            raise error_for(code)
        self._handle = helper
        self._forms = _forms.HELPER
        self._close = weakref.finalize(self, lib.zolt_helper_destroy, helper)

    def _helper(self):
        if self._handle is None:
            raise PrinterError(PRT_ERR_HANDLE, "these Commands are closed")
        return self._handle.contents

    @property
    def data(self) -> bytes:
        """The bytes built so far."""
        helper = self._helper()
        return ctypes.string_at(helper.buffer, helper.data_length)

    def __bytes__(self) -> bytes:
        return self.data

    def __len__(self) -> int:
        return self._helper().data_length

    def clear(self) -> None:
        """Empties the buffer (the code table the text left the printer in is still assumed)."""
        self._helper()
        self._run(lib.zolt_helper_reset_data_size(self._handle))

    def take(self) -> bytes:
        """The bytes built so far; the buffer is then empty."""
        data = self.data
        self.clear()
        return data

    def raw(self, data: bytes) -> None:
        """Appends bytes unchanged. The next text selects its code table afresh."""
        encoded = _arguments.data("data", data)
        self._run(lib.zolt_helper_add_binary_data(self._handle, encoded, 0, len(encoded)))
        self._run(self._forms.reset_text_state(self._handle))

    def close(self) -> None:
        """Frees the buffer; later calls raise PrinterError (PRT_ERR_HANDLE)."""
        self._close()
        self._handle = None

    @property
    def closed(self) -> bool:
        return self._handle is None

    def __enter__(self) -> Commands:
        return self

    def __exit__(self, *exception: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self._handle is None else f"{len(self)} bytes"
        return f"<zolt.Commands {self.model.name} {state}>"
