"""The package's version is the library's: ZOLT_VERSION_STRING of the zolt_version.h it is built
beside (ZOLT_VERSION_HEADER names one; else this checkout's build folder, then the installed
headers pkg-config or the usual prefixes know)."""

import os
import re
import subprocess
from pathlib import Path

from setuptools import setup

HERE = Path(__file__).resolve().parent
HEADER = Path("zolt") / "zolt_version.h"


def _candidates():
    named = os.environ.get("ZOLT_VERSION_HEADER")
    if named:
        yield Path(named)
        return
    checkout = HERE.parent.parent
    for preset in ("default", "release"):
        yield checkout / "build" / preset / "include" / HEADER
    yield from sorted(checkout.glob("build/*/include/" + str(HEADER)))
    try:
        include = subprocess.run(
            ["pkg-config", "--variable=includedir", "zolt"],
            check=True,
            capture_output=True,
            text=True,
        ).stdout.strip()
        if include:
            yield Path(include) / HEADER
    except (OSError, subprocess.CalledProcessError):
        pass
    for prefix in ("/usr/local/include", "/usr/include"):
        yield Path(prefix) / HEADER


def library_version() -> str:
    for header in _candidates():
        if header.is_file():
            found = re.search(r'#define\s+ZOLT_VERSION_STRING\s+"([^"]+)"', header.read_text())
            if found:
                return found.group(1)
    raise SystemExit(
        "zolt_version.h was not found: build the library first (cmake --preset default "
        "&& cmake --build --preset default), install it, or name the header in "
        "ZOLT_VERSION_HEADER"
    )


setup(version=library_version())
