"""Shared fixtures: a virtual printer per test module, the bytes one set of calls gives through
Printer (as the virtual printer received them) and through Commands, and small pictures."""

from __future__ import annotations

import struct
import zlib
from typing import Callable, Iterator

import pytest

import zolt
from zolt.testing import VirtualPrinter, VirtualPrinterMissing, find_program

pytest_plugins = ["zolt.testing.fixtures"]

Calls = Callable[[zolt.operations.Operations], None]


def _skip_without_the_program() -> None:
    try:
        find_program()
    except VirtualPrinterMissing as missing:
        pytest.skip(str(missing))


@pytest.fixture(scope="module")
def module_printer(tmp_path_factory) -> Iterator[VirtualPrinter]:
    """One virtual K1001-A for a module's tests; each test prints on a connection of its own."""
    _skip_without_the_program()
    with VirtualPrinter(directory=tmp_path_factory.mktemp("vprinter")) as printer:
        yield printer


@pytest.fixture
def start_printer(tmp_path) -> Iterator[Callable[..., VirtualPrinter]]:
    """Starts virtual printers of the test's own settings (VirtualPrinter's arguments); stops them."""
    _skip_without_the_program()
    started: list[VirtualPrinter] = []

    def start(**settings) -> VirtualPrinter:
        started.append(VirtualPrinter(directory=tmp_path / f"vprinter-{len(started)}", **settings))
        return started[-1].start()

    yield start
    for printer in started:
        printer.stop()


def printed(virtual: VirtualPrinter, calls: Calls, model: str = "K1001-A") -> bytes:
    """The bytes the virtual printer received on one connection while ``calls`` ran on a Printer."""
    before = len(virtual.streams())
    with zolt.Printer(virtual.port, model) as printer:
        calls(printer)
    return virtual.streams()[before]


def built(calls: Calls, model: str = "K1001-A") -> bytes:
    """The bytes ``calls`` build in Commands."""
    with zolt.Commands(model) as commands:
        calls(commands)
        return commands.data


def png(width: int, height: int, grey: Callable[[int, int], int]) -> bytes:
    """An 8-bit grey PNG whose pixel (x, y) is grey(x, y)."""
    rows = b"".join(b"\0" + bytes(grey(x, y) for x in range(width)) for y in range(height))

    def chunk(kind: bytes, body: bytes) -> bytes:
        return (
            struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        )

    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(rows))
        + chunk(b"IEND", b"")
    )


# A 64 x 48 picture: a black frame, a grey ramp inside.
LOGO = png(64, 48, lambda x, y: 0 if x < 4 or y < 4 or x >= 60 or y >= 44 else x * 4)
