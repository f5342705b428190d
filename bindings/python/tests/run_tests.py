"""Runs the package's tests with pytest (the CTest test python.pytest runs this), or reports them
skipped with exit status 77 where pytest is not installed."""

import sys
from pathlib import Path

SKIPPED = 77

try:
    import pytest
except ImportError:
    print("pytest is not installed (Debian: python3-pytest): the Python tests are skipped")
    sys.exit(SKIPPED)

package = Path(__file__).resolve().parent.parent
sys.exit(
    pytest.main(
        [
            "-c",
            str(package / "pyproject.toml"),
            "--rootdir",
            str(package),
            "-p",
            "no:cacheprovider",
            "-q",
            str(package / "tests"),
            *sys.argv[1:],
        ]
    )
)
