"""The model catalogue and the version, as the library gives them."""

from __future__ import annotations

import re

import pytest

import zolt
from zolt import _library
from zolt.errors import lib
from conftest import LOGO


def test_models_list_the_catalogue():
    models = zolt.models()
    assert len(models) == lib.zolt_model_count() and models[-1].name == "unknown"
    by_name = {model.name: model for model in models}
    k1001, k1011 = by_name["K1001-A"], by_name["K1011-A"]
    assert (k1001.paper_width_mm, k1001.dots_per_line, k1001.printable_width_mm) == (80, 576, 72.0)
    assert (k1011.paper_width_mm, k1011.dots_per_line) == (58, 384)
    assert (
        zolt.Feature.PAGE_MODE in k1001.features and zolt.Feature.RECEIPT_COMMANDS in k1001.features
    )
    assert "QRCODE" in k1001.bar_code_types
    assert zolt.Feature.CATCH_ALL in by_name["unknown"].features
    assert zolt.find_model("K1011-A") == k1011
    assert zolt.Printer("null:", k1011).model == k1011 == zolt.Commands(k1011).model


@pytest.mark.parametrize("model, width_bytes", [("K1001-A", 72), ("K1011-A", 48)])
def test_the_paper_decides_a_pictures_width(model, width_bytes):
    with zolt.Commands(model) as commands:
        commands.picture(LOGO)
        data = commands.data
    raster = data.index(b"\x1dv0") + 4  # GS v 0 m, then xL xH: bytes a row
    assert int.from_bytes(data[raster : raster + 2], "little") == width_bytes


def test_version_is_the_librarys():
    assert zolt.__version__ == zolt.version() == lib.zolt_version().decode()
    major, minor, patch = (int(part) for part in zolt.__version__.split("."))
    assert lib.zolt_version_number() == major * 10000 + minor * 100 + patch
    build = _library.build_folder(zolt.library_path())
    if build is None:
        pytest.skip("the library is not in a build folder: no zolt_version.h beside it")
    header = (build / "include" / "zolt" / "zolt_version.h").read_text()
    assert re.search(r'ZOLT_VERSION_STRING "([^"]+)"', header).group(1) == zolt.__version__
