"""Finding and loading the shared library libzolt.so.

Looked for, in this order: the path in the ``ZOLT_LIBRARY`` environment variable; the build folder
of the checkout this package sits in (``build/default``, then ``build/release``, then any other
plain build); the system's library path (``ctypes.util.find_library``), for an installed library.
Sanitizer builds are never picked by themselves: their library loads only into a host that has the
sanitizer runtime preloaded, so they are named through ``ZOLT_LIBRARY``.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
from pathlib import Path

_LIBRARY_NAME = "libzolt.so"
_PREFERRED_BUILDS = ("default", "release")
_UNLOADABLE_BUILDS = ("sanitize", "fuzz")


def _checkout_root() -> Path | None:
    root = Path(__file__).resolve().parents[3]
    if (root / "include" / "zolt" / "zolt.h").is_file():
        return root
    return None


def _checkout_builds() -> list[Path]:
    """Build folders of the checkout, the preferred presets first."""
    root = _checkout_root()
    if root is None or not (root / "build").is_dir():
        return []
    folders = [root / "build" / name for name in _PREFERRED_BUILDS]
    others = sorted(
        (
            folder
            for folder in (root / "build").iterdir()
            if folder.name not in _PREFERRED_BUILDS + _UNLOADABLE_BUILDS
        ),
        key=lambda folder: folder.stat().st_mtime,
        reverse=True,
    )
    return [folder for folder in folders + others if folder.is_dir()]


def find_library() -> str:
    """The path or name of the library to load; raises ImportError when there is none."""
    named = os.environ.get("ZOLT_LIBRARY")
    if named:
        if not Path(named).is_file():
            raise ImportError(f"ZOLT_LIBRARY names {named!r}, which is not a file")
        return named
    for build in _checkout_builds():
        candidate = build / "src" / _LIBRARY_NAME
        if candidate.is_file():
            return str(candidate)
    installed = ctypes.util.find_library("zolt")
    if installed:
        return installed
    raise ImportError(
        "libzolt.so was not found: set ZOLT_LIBRARY to its path, build it in this checkout "
        "(cmake --preset default && cmake --build --preset default), or install it "
        "(cmake --install build/default) where the system's loader looks"
    )


def load() -> tuple[ctypes.CDLL, str]:
    """The loaded library and the path or name it was loaded from."""
    path = find_library()
    try:
        return ctypes.CDLL(path), path
    except OSError as error:
        raise ImportError(f"libzolt could not be loaded from {path}: {error}") from error


def build_folder(library_path: str) -> Path | None:
    """The build folder a library of a build tree lies in (``<build>/src/libzolt.so``)."""
    path = Path(library_path)
    if path.parent.name == "src" and (path.parent.parent / "CMakeCache.txt").is_file():
        return path.parent.parent
    return None
