"""zolt.testing itself: the relay keeps every connection's bytes in order, the panel answers, and a
virtual printer that is dropped stops."""

from __future__ import annotations

import gc
import socket

import pytest

import zolt
from zolt.testing import VirtualPrinter


def test_connections_are_kept_apart_and_in_order(virtual_printer):
    host, port = virtual_printer.port.removeprefix("socket://").split(":")
    with socket.create_connection((host, int(port))) as first:
        first.sendall(b"first\n")
        with zolt.Printer(virtual_printer.port) as printer:
            printer.text("second")
        first.sendall(b"first again\n")
    assert virtual_printer.streams()[0] == b"first\nfirst again\n"
    assert virtual_printer.streams()[1].endswith(b"second\n")
    assert virtual_printer.received() == b"".join(virtual_printer.streams())
    assert virtual_printer.answered() == b""


def test_the_panel(virtual_printer):
    assert virtual_printer.panel()["paper_end"] is False
    virtual_printer.set(paper_end=True, cover_open=True)
    panel = virtual_printer.panel()
    assert panel["paper_end"] is True and panel["cover_open"] is True
    virtual_printer.refill(20)
    assert virtual_printer.panel()["paper_end"] is False
    with pytest.raises(ValueError):
        virtual_printer.set(jammed=True)


def test_a_dropped_virtual_printer_stops(start_printer, tmp_path):
    virtual = VirtualPrinter(directory=tmp_path / "dropped").start()
    process = virtual._process
    assert process.poll() is None
    del virtual
    gc.collect()
    assert process.wait(5) is not None
