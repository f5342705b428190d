"""Failures raise the family's exception with the library's code, name and message, in English or
Chinese; nothing is sent for a refused call."""

from __future__ import annotations

import pickle
import socket

import pytest

import zolt
from zolt.errors import error_class

PARAM_EN = "Parameter is error. Please check the parameter is corrected."
PARAM_ZH = "参数错误。请检查参数是否正确！"


@pytest.fixture(autouse=True)
def english():
    zolt.set_language("en")
    yield
    zolt.set_language(None)


def _refused(code: int, family: type, call) -> zolt.PrinterError:
    with pytest.raises(family) as raised:
        call()
    assert raised.value.code == code
    return raised.value


# (name, the call on a K1001-A's Commands, code, family)
REFUSED = [
    ("text of no str", lambda c: c.text(12), -1, zolt.ArgumentError),
    ("text with NUL", lambda c: c.text("a\0b"), -1, zolt.ArgumentError),
    ("lone surrogate", lambda c: c.text("\ud800"), -1, zolt.ArgumentError),
    ("size out of range", lambda c: c.text("a", size=(9, 1)), -1, zolt.ArgumentError),
    ("unknown alignment", lambda c: c.text("a", align="middle"), -1, zolt.ArgumentError),
    (
        "alignment of another kind",
        lambda c: c.qr("a", align=zolt.Hri.BELOW),
        -1,
        zolt.ArgumentError,
    ),
    ("feed above a byte", lambda c: c.feed(256), -1, zolt.ArgumentError),
    ("negative cut feed", lambda c: c.cut(feed=-1), -1, zolt.ArgumentError),
    ("QR model", lambda c: c.qr("a", model=3), -1, zolt.ArgumentError),
    ("QR module size", lambda c: c.qr("a", size=17), -1, zolt.ArgumentError),
    ("bar-code kind", lambda c: c.barcode("1", "ean14"), -1, zolt.ArgumentError),
    ("bar code with a 00 byte", lambda c: c.barcode(b"1\x002", "code39"), -1, zolt.ArgumentError),
    ("empty PDF417", lambda c: c.pdf417("", align="centre"), -1, zolt.ArgumentError),
    (
        "cell share above the line",
        lambda c: c.columns([zolt.Cell("a", 1.5)]),
        -1,
        zolt.ArgumentError,
    ),
    (
        "cells wider than the line (the library)",
        lambda c: c.columns([zolt.Cell("a", 40), zolt.Cell("b", 40)]),
        -1,
        zolt.ArgumentError,
    ),
    ("no cells", lambda c: c.columns([]), -1, zolt.ArgumentError),
    ("image key", lambda c: c.print_nv_image("L"), -1, zolt.ArgumentError),
    ("drawer pin", lambda c: c.drawer(3), -1, zolt.ArgumentError),
    ("page area", lambda c: c.page((0, 0, 70000, 10)).__enter__(), -1, zolt.ArgumentError),
    ("picture of no kind", lambda c: c.picture(object()), -1, zolt.ArgumentError),
    ("picture file missing", lambda c: c.picture("/nonexistent/logo.png"), -20, zolt.ArgumentError),
    ("picture bytes of no format", lambda c: c.picture(b"not a picture"), -21, zolt.ArgumentError),
    (
        "picture option out of range (the library)",
        lambda c: c.picture(b"x", contrast=9.0),
        -1,
        zolt.ArgumentError,
    ),
]


@pytest.mark.parametrize(
    "call, code, family", [r[1:] for r in REFUSED], ids=[r[0] for r in REFUSED]
)
def test_refused_arguments_raise_and_append_nothing(call, code, family):
    with zolt.Commands() as commands:
        commands.text("before")
        before = commands.data
        error = _refused(code, family, lambda: call(commands))
        assert commands.data == before
    assert error.name == zolt.errors.lib.zolt_result_name(code).decode()


@pytest.mark.parametrize(
    "model, call, code",
    [
        ("N3102-A", lambda c: c.text("label printers take another command set"), -3),
        ("B1955-A", lambda c: c.page((0, 0, 100, 100)).__enter__(), -4),
    ],
    ids=["receipt command on a label model", "page mode on a model without it"],
)
def test_what_the_model_lacks_is_an_argument_error(model, call, code):
    error = _refused(code, zolt.ArgumentError, lambda: call(zolt.Commands(model)))
    assert error.name in ("PRT_ERR_MODEL_TYPE", "PRT_ERR_UNSUPPORTED_PRINTER")


def test_a_model_without_a_state_probe():
    with zolt.Printer("null:", model="B1955-A") as printer:
        error = _refused(-4, zolt.ArgumentError, printer.status)
    assert "status_back=True" in error.detail


def test_unknown_model_names_the_nearest():
    error = _refused(-8, zolt.ArgumentError, lambda: zolt.Printer("null:", model="k1001-a"))
    assert error.name == "PRT_ERR_UNKNOWN_MODEL"
    assert "'K1001-A'" in error.detail
    assert (
        error.message == "Unable to identify the printer model. Please correct the printer model."
    )


def _free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


@pytest.mark.parametrize(
    "port, code",
    [
        ("bogus:nothing", -301),
        (f"socket://127.0.0.1:{_free_port()}", -352),
        ("serial:/nonexistent/ttyUSB9", -311),
    ],
    ids=["bad description", "nobody listening", "missing device"],
)
def test_ports_that_cannot_open_raise_port_errors(port, code):
    printer = zolt.Printer(port)
    _refused(code, zolt.PortError, printer.__enter__)
    printer.close()


def test_calls_before_open_and_after_close():
    printer = zolt.Printer("null:")
    _refused(-309, zolt.PortError, printer.feed)
    with printer:
        printer.feed()
    error = _refused(-6, zolt.PrinterError, printer.feed)
    assert type(error) is zolt.PrinterError
    commands = zolt.Commands()
    commands.close()
    _refused(-6, zolt.PrinterError, lambda: commands.data)


def test_messages_in_english_and_chinese(monkeypatch):
    error = _refused(-1, zolt.ArgumentError, lambda: zolt.Commands().feed(-1))
    assert error.message == PARAM_EN
    assert error.message_in("zh") == PARAM_ZH
    assert str(error).startswith(f"PRT_ERR_PARAM (-1): {PARAM_EN} (lines must be")
    assert error.description == zolt.errors.lib.zolt_result_describe(-1).decode()
    zolt.set_language("zh")
    assert _refused(-1, zolt.ArgumentError, lambda: zolt.Commands().feed(-1)).message == PARAM_ZH
    # The user's language, as gettext reads it from the environment.
    zolt.set_language(None)
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        monkeypatch.delenv(variable, raising=False)
    monkeypatch.setenv("LANG", "zh_CN.UTF-8")
    assert zolt.user_language() == "zh"
    assert zolt.message(-332) == "IO错误：读取数据超时。\n请重新读取！"
    monkeypatch.setenv("LANGUAGE", "en_GB:zh_CN")
    assert zolt.message(-332) == "IO port read timeout.\nPlease read again."
    with pytest.raises(zolt.ArgumentError):
        zolt.set_language("fr")


def test_errors_survive_pickling():
    error = _refused(-1, zolt.ArgumentError, lambda: zolt.Commands().feed(999))
    copy = pickle.loads(pickle.dumps(error))
    assert (type(copy), copy.code, copy.detail, str(copy)) == (
        type(error),
        -1,
        error.detail,
        str(error),
    )


@pytest.mark.parametrize(
    "code, family",
    [
        (-1, zolt.ArgumentError),
        (-8, zolt.ArgumentError),
        (-22, zolt.ArgumentError),
        (-30, zolt.StatusError),
        (-321, zolt.PortError),
        (-372, zolt.PortError),
        (-1107, zolt.PortError),
        (-1201, zolt.StatusError),
        (-6, zolt.PrinterError),
        (-9, zolt.PrinterError),
        (-100, zolt.PrinterError),
    ],
)
def test_each_code_has_its_family(code, family):
    assert error_class(code) is family
    assert zolt.errors.error_for(code).name.startswith("PRT_")
