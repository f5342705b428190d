"""The package installs with pip from Debian's setuptools (no download, no build isolation) and
takes its version from the library's zolt_version.h."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import zolt
from zolt import _library

PACKAGE = Path(__file__).resolve().parent.parent


def test_pip_installs_it_with_the_librarys_version(tmp_path):
    if subprocess.run([sys.executable, "-m", "pip", "--version"], capture_output=True).returncode:
        pytest.skip("pip is not installed (Debian: python3-pip)")
    build = _library.build_folder(zolt.library_path())
    if build is None:
        pytest.skip(
            "the library is not in a build folder: no zolt_version.h to build the package with"
        )
    # A copy, so that the build leaves nothing in the checkout.
    source = tmp_path / "source"
    shutil.copytree(
        PACKAGE,
        source,
        ignore=shutil.ignore_patterns(
            "tests", "bench", "__pycache__", ".pytest_cache", "build", "*.egg-info"
        ),
    )
    environment = dict(
        os.environ,
        ZOLT_VERSION_HEADER=str(build / "include" / "zolt" / "zolt_version.h"),
        PIP_NO_INDEX="1",
        PIP_DISABLE_PIP_VERSION_CHECK="1",
    )
    install = subprocess.run(
        [
            sys.executable,
            "-m",
            "pip",
            "install",
            "--no-build-isolation",
            "--no-deps",
            "--target",
            str(tmp_path / "site"),
            str(source),
        ],
        capture_output=True,
        text=True,
        env=environment,
        timeout=240,
    )
    assert install.returncode == 0, install.stdout + install.stderr

    check = (
        "import importlib.metadata, zolt, zolt.testing; "
        "print(zolt.__version__, importlib.metadata.version('zolt'), zolt.__file__)"
    )
    environment = dict(
        os.environ, PYTHONPATH=str(tmp_path / "site"), ZOLT_LIBRARY=zolt.library_path()
    )
    run = subprocess.run(
        [sys.executable, "-c", check],
        capture_output=True,
        text=True,
        env=environment,
        cwd=tmp_path,
        timeout=60,
    )
    assert run.returncode == 0, run.stderr
    library_version, package_version, where = run.stdout.split()
    assert library_version == package_version == zolt.__version__
    assert Path(where).is_relative_to(tmp_path / "site")
    assert (tmp_path / "site" / "zolt" / "py.typed").is_file()


def test_the_readme_example_prints(virtual_printer):
    readme = (PACKAGE.parent.parent / "README.md").read_text(encoding="utf-8")
    section = readme[readme.index("\n## Python\n") :]
    example = section[
        section.index("```python\n") + 10 : section.index("```\n", section.index("```python"))
    ]
    assert len(example.strip().splitlines()) <= 10
    exec(example.replace("socket://192.168.1.20:9100", virtual_printer.port), {})
    lines = virtual_printer.text_lines()
    assert lines[0] == "Coffee House" and "TOTAL" in lines[2]
    assert virtual_printer.problems() == [] and len(virtual_printer.pictures()) == 1
