"""Nothing leaks: printers and command buffers are freed by their context managers, by close() and
by the garbage collector, and ten thousand of them leave the process's memory where it was."""

from __future__ import annotations

import ctypes
import gc
import os

import pytest

import zolt
from conftest import LOGO

ROUNDS = 10_000
WARM_UP = 1_000
# A leaked helper alone (record, capability record, buffer) is over 600 bytes: ten thousand of them
# are several MiB, far above this.
FLAT_KIB = 1024


def resident_kib() -> int:
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def _round(index: int) -> None:
    with zolt.Printer("null:") as printer:
        printer.text(f"receipt {index}", bold=True, size=(2, 2))
        printer.qr("https://example.test/leak-check")
        printer.cut()
    with zolt.Commands() as commands:
        commands.columns(["Flat white", zolt.Cell("3.50", 6, align="right")])
        commands.picture(LOGO, width=48)
        assert commands.data
    # Left to the garbage collector, one of them in a reference cycle.
    zolt.Commands("K1011-A").text("dropped")
    cycle = zolt.Printer("null:")
    cycle.self = cycle


@pytest.mark.skipif(
    hasattr(ctypes.CDLL(None), "__asan_init"),
    reason="AddressSanitizer keeps freed memory in quarantine: resident memory tells "
    "nothing under it",
)
def test_ten_thousand_printers_and_buffers_leave_memory_flat():
    for index in range(WARM_UP):
        _round(index)
    gc.collect()
    before = resident_kib()
    for index in range(ROUNDS):
        _round(index)
    gc.collect()
    grown = resident_kib() - before
    assert grown < FLAT_KIB, f"resident memory grew by {grown} KiB over {ROUNDS} rounds"


def test_handles_are_freed_by_context_close_and_collection():
    with zolt.Printer("null:") as printer, zolt.Commands() as commands:
        freed = [printer._destroy, commands._close]
        assert all(f.alive for f in freed)
    assert not any(f.alive for f in freed) and printer.closed and commands.closed

    closed = zolt.Commands()
    closed.close()
    closed.close()  # twice is harmless
    assert not closed._close.alive

    dropped_printer, dropped_commands = zolt.Printer("null:"), zolt.Commands()
    dropped_printer.self = dropped_printer
    freed = [dropped_printer._destroy, dropped_commands._close]
    del dropped_printer, dropped_commands
    gc.collect()
    assert not any(f.alive for f in freed)
