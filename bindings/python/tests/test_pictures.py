"""Pictures from a path, from the bytes of a file and from Pillow images (when Pillow is installed);
the package works without Pillow."""

from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import LOGO, built, printed


def test_path_and_bytes_give_the_same_dots(tmp_path):
    path = tmp_path / "logo файл.png"
    path.write_bytes(LOGO)
    from_bytes = built(lambda c: c.picture(LOGO, width=128))
    assert built(lambda c: c.picture(path, width=128)) == from_bytes
    assert built(lambda c: c.picture(str(path), width=128)) == from_bytes
    assert built(lambda c: c.picture(bytearray(LOGO), width=128)) == from_bytes


def test_pillow_images_in_every_mode():
    image_module = pytest.importorskip("PIL.Image", reason="Pillow (python3-pil) is not installed")
    grey = image_module.new("L", (64, 48), 255)
    grey.paste(0, (8, 8, 40, 40))
    expected = built(lambda c: c.picture(grey, width="own", dither="threshold"))
    assert b"\x1dv0" in expected
    for mode in ("1", "RGB", "RGBA", "P", "LA", "I"):
        image = grey.convert(mode)
        assert built(lambda c: c.picture(image, width="own", dither="threshold")) == expected, mode
    # A transparent pixel is paper.
    clear = grey.convert("RGBA")
    clear.putalpha(0)
    blank = image_module.new("L", (64, 48), 255)
    assert built(lambda c: c.picture(clear, width="own", dither="threshold")) == built(
        lambda c: c.picture(blank, width="own", dither="threshold")
    )


def test_a_pillow_picture_prints_where_it_should(module_printer):
    image_module = pytest.importorskip("PIL.Image", reason="Pillow (python3-pil) is not installed")
    square = image_module.new("L", (100, 100), 255)
    square.paste(0, (0, 0, 100, 100))
    before = len(module_printer.pictures())
    printed(
        module_printer,
        lambda p: (p.picture(square, width="own", align="left", dither="threshold"), p.cut()),
    )
    receipt = image_module.open(module_printer.pictures()[before]).convert("L")
    # The dark dots' bounds, above the dashed line the receipt's cut is drawn as.
    dark = receipt.crop((0, 0, receipt.width, 102)).point(lambda v: 255 if v < 128 else 0)
    assert dark.getbbox() == (0, 0, 100, 100)
    assert dark.crop((0, 0, 100, 100)).getextrema() == (255, 255)


def test_without_pillow(tmp_path):
    """In a process where Pillow cannot be imported: zolt imports, files and bytes print, and any
    other object is refused with a message that names what is accepted."""
    script = """
import sys
sys.modules["PIL"] = None
import zolt
commands = zolt.Commands()
commands.picture(sys.argv[1])
assert b"\\x1dv0" in commands.data
try:
    commands.picture(object())
except zolt.ArgumentError as error:
    assert "Pillow image" in str(error), error
    print("refused")
"""
    path = tmp_path / "logo.png"
    path.write_bytes(LOGO)
    here = Path(__file__).resolve().parent.parent
    environment = dict(
        os.environ, PYTHONPATH=os.pathsep.join([str(here), os.environ.get("PYTHONPATH", "")])
    )
    run = subprocess.run(
        [sys.executable, "-c", script, str(path)],
        capture_output=True,
        text=True,
        env=environment,
        timeout=60,
    )
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == "refused"
