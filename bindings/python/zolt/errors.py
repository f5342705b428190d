"""Failures as exceptions: every result code of the library becomes a PrinterError.

One table maps the code ranges to the exception families; the texts come from the library itself:
``zolt_result_name`` for the constant's name, ``PrtFormatError`` for the message users read
(English or Chinese) and ``zolt_result_describe`` for a line for developers.
"""

from __future__ import annotations

import ctypes
import os

from ._native import lib

PRT_OK = 0
PRT_ERR_PARAM = -1
PRT_ERR_UNSUPPORTED_PRINTER = -4
PRT_ERR_HANDLE = -6
PRT_ERR_UNKNOWN_MODEL = -8

ENGLISH = "en"
CHINESE = "zh"
_LANGUAGE_IDS = {ENGLISH: 0x09, CHINESE: 0x04}
_MESSAGE_BYTES = 1024
_chosen_language: str | None = None


class PrinterError(Exception):
    """A call the library refused or that failed.

    Attributes: ``code`` (the library's result code, negative), ``name`` (its constant,
    "PRT_ERR_IO_NOT_OPEN"), ``message`` (the library's message in the user's language),
    ``description`` (one line of English for developers) and ``detail`` (what the binding adds about
    the call, or None).
    """

    def __init__(self, code: int, detail: str | None = None) -> None:
        self.code = code
        self.name = lib.zolt_result_name(code).decode()
        self.message = message(code)
        self.description = lib.zolt_result_describe(code).decode()
        self.detail = detail
        super().__init__(str(self))

    def message_in(self, language: str) -> str:
        """The library's message for this code in ``language`` ("en" or "zh")."""
        return message(self.code, language)

    def __str__(self) -> str:
        text = f"{self.name} ({self.code}): {' '.join(self.message.split())}"
        return f"{text} ({self.detail})" if self.detail else text

    def __reduce__(self):
        return type(self), (self.code, self.detail)


class ArgumentError(PrinterError, ValueError):
    """An argument was refused: out of range, of the wrong kind, or not for this model."""


class PortError(PrinterError):
    """The port failed: it cannot open, a write or a read failed, or the printer did not answer."""


class StatusError(PrinterError):
    """The printer's state stops the job (paper end, cover open, ...), or status back is off."""


# (highest code, lowest code, family); codes in no range are plain PrinterErrors.
_FAMILIES = (
    (-1, -4, ArgumentError),  # parameter, buffer, model type, unsupported printer
    (-8, -8, ArgumentError),  # unknown model
    (-20, -29, ArgumentError),  # image files
    (-30, -30, StatusError),  # a reply of the wrong form
    (-300, -399, PortError),  # the IO port library
    (-600, -799, ArgumentError),  # pictures, text and layout
    (-1100, -1199, PortError),  # libusb
    (-1200, -1299, StatusError),  # status back and job confirmation
)


def error_class(code: int) -> type[PrinterError]:
    """The exception class of a result code."""
    for highest, lowest, family in _FAMILIES:
        if lowest <= code <= highest:
            return family
    return PrinterError


def error_for(code: int, detail: str | None = None) -> PrinterError:
    """The exception for a failed call's result code."""
    return error_class(code)(code, detail)


def argument_error(detail: str) -> ArgumentError:
    """An argument the binding refuses before calling the library (PRT_ERR_PARAM)."""
    return ArgumentError(PRT_ERR_PARAM, detail)


def set_language(language: str | None) -> None:
    """Chooses the language of error messages: "en", "zh", or None for the user's (the default)."""
    global _chosen_language
    if language is not None and language not in _LANGUAGE_IDS:
        raise argument_error(f"language must be 'en', 'zh' or None, not {language!r}")
    _chosen_language = language


def user_language() -> str:
    """The language messages are given in: the one set, else the user's as gettext finds it
    (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): Chinese for zh..., English otherwise."""
    if _chosen_language is not None:
        return _chosen_language
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        value = os.environ.get(variable)
        if value:
            return CHINESE if value.split(":")[0].lower().startswith("zh") else ENGLISH
    return ENGLISH


def message(code: int, language: str | None = None) -> str:
    """The library's message text for a result code (PrtFormatError)."""
    language_id = _LANGUAGE_IDS.get(language or user_language())
    if language_id is None:
        raise argument_error(f"language must be 'en' or 'zh', not {language!r}")
    buffer = ctypes.create_string_buffer(_MESSAGE_BYTES)
    if lib.PrtFormatError(code, language_id, buffer, 0, _MESSAGE_BYTES) != PRT_OK:
        return lib.zolt_result_describe(code).decode()
    return buffer.raw.decode("utf-16-le").split("\0", 1)[0]
