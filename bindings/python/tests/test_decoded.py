"""Symbols read back from the virtual printer's picture by an independent decoder (zbar)."""

from __future__ import annotations

import shutil
import subprocess

import pytest

import zolt

ZBARIMG = shutil.which("zbarimg")


def decoded(picture) -> set[str]:
    """Every symbol zbarimg finds, as "TYPE:data"."""
    run = subprocess.run([ZBARIMG, "-q", str(picture)], capture_output=True, text=True, timeout=60)
    assert run.returncode in (0, 4), run.stderr  # 4: no symbol found
    return set(run.stdout.splitlines())


@pytest.mark.skipif(ZBARIMG is None, reason="zbarimg (Debian zbar-tools) is not installed")
def test_qr_code_and_bar_codes_decode(module_printer):
    before = len(module_printer.pictures())
    with zolt.Printer(module_printer.port) as printer:
        printer.text("Symbols", align="centre")
        printer.qr("https://example.test/receipt/42", size=6, ec="Q", align="centre")
        printer.feed(2)
        printer.barcode("400638133393", "ean13", width=3, height=100, align="centre")
        printer.feed(2)
        printer.barcode("ZOLT-128", "code128", width=2, height=100, align="centre")
        printer.cut()
    pictures = module_printer.pictures()[before:]
    assert len(pictures) == 1
    assert decoded(pictures[0]) >= {
        "QR-Code:https://example.test/receipt/42",
        "EAN-13:4006381333931",
        "CODE-128:ZOLT-128",
    }
