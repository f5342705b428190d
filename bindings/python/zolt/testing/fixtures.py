"""pytest fixtures: ``pytest_plugins = ["zolt.testing.fixtures"]`` in a conftest.py brings them."""

from __future__ import annotations

from typing import Iterator

import pytest

from . import VirtualPrinter, VirtualPrinterMissing, find_program


@pytest.fixture
def virtual_printer(tmp_path) -> Iterator[VirtualPrinter]:
    """A virtual K1001-A on a free loopback port, its files in the test's temporary folder."""
    try:
        find_program()
    except VirtualPrinterMissing as missing:
        pytest.skip(str(missing))
    with VirtualPrinter(directory=tmp_path / "vprinter") as printer:
        yield printer
