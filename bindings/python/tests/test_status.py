"""The printer's state, status back, confirmation, version and drawer, on the virtual printer."""

from __future__ import annotations

import time

import pytest

import zolt

QUICK = "?timeout=300"  # a missing answer costs 0.3 s, not the default second


def status_when(printer: zolt.Printer, wanted, seconds: float = 5.0) -> zolt.Status:
    """The first state from status back that is ``wanted`` (each change comes once, in order)."""
    deadline = time.monotonic() + seconds
    while True:
        status = printer.status(timeout=0.5)
        if wanted(status) or time.monotonic() > deadline:
            return status


@pytest.fixture
def panel(module_printer):
    """The module's printer with every condition off again after the test."""
    yield module_printer
    module_printer.set(
        paper_end=False,
        paper_near_end=False,
        cover_open=False,
        offline=False,
        drawer_open=False,
        silent=False,
    )


@pytest.mark.parametrize("condition", ["paper_end", "cover_open", "paper_near_end", "offline"])
def test_the_probe_reports_each_condition(panel, condition):
    panel.set(**{condition: True})
    with zolt.Printer(panel.port) as printer:
        status = printer.status()
    assert not status.from_status_back and status.drawer_open is None
    reported = {
        "paper_end": status.paper_end,
        "cover_open": status.cover_open,
        "paper_near_end": status.paper_near_end,
        "offline": not status.online,
    }
    assert reported == {name: name == condition for name in reported}
    assert status.ready is (condition == "paper_near_end")


def test_status_back_follows_changes(panel):
    with zolt.Printer(panel.port, status_back=True) as printer:
        first = printer.status(timeout=2)
        assert first.from_status_back and first.ready and first.raw is not None
        panel.set(cover_open=True, drawer_open=True)
        changed = status_when(printer, lambda s: s.cover_open and s.drawer_open)
        assert changed.changed and changed.cover_open and changed.drawer_open and not changed.ready
        assert printer.status(timeout=0).changed is False


def test_silent_printer_times_out(panel):
    panel.set(silent=True)
    with zolt.Printer(panel.port + QUICK) as printer:
        with pytest.raises(zolt.PortError) as raised:
            printer.status()
        assert raised.value.name == "PRT_ERR_IO_READ_TIMEOUT"
        with pytest.raises(zolt.PortError) as raised:
            printer.confirm(timeout=0.3)
        assert raised.value.code == -332


def test_confirmation_and_a_roll_that_runs_out(start_printer):
    virtual = start_printer(paper_after=3)
    with zolt.Printer(virtual.port) as printer:
        printer.text("confirmed")
        assert printer.confirm(timeout=5) is None
    with zolt.Printer(virtual.port, status_back=True) as printer:
        printer.feed(5)
        with pytest.raises(zolt.StatusError) as raised:
            printer.confirm(timeout=5)
        assert (raised.value.code, raised.value.name) == (-1201, "PRT_ERR_JOB_PAPER_END")
        assert status_when(printer, lambda s: s.paper_end).paper_end
        virtual.refill()
        assert not status_when(printer, lambda s: not s.paper_end).paper_end
        status = printer.confirm(timeout=5)
        assert status is not None and status.ready


def test_version_drawer_and_raw_replies(start_printer):
    virtual = start_printer(firmware="2.5.1", conditions=["drawer_open"])
    with zolt.Printer(virtual.port) as printer:
        assert printer.version() == (2, 5, 1)
        assert printer.is_drawer_open() is True
        reply = printer.raw(b"\x10\x04\x01", reply=1)  # real-time status 1
        assert len(reply) == 1 and reply[0] & 0x93 == 0x12
        assert printer.raw(b"\x1b@") == b""
