"""The virtual printer for tests: zolt-vprinter on a free loopback port, behind a relay that keeps
every byte it was sent.

    from zolt.testing import VirtualPrinter

    with VirtualPrinter() as printer_under_test:
        with zolt.Printer(printer_under_test.port) as printer:
            printer.text("Hello")
        assert printer_under_test.text_lines() == ["Hello"]
        assert printer_under_test.pictures()   # receipt-0001.png, ...

The program is found through the ZOLT_VPRINTER environment variable, beside the library zolt loaded
(a build folder, or an installation's bin folder), or on PATH. The pytest fixture
``virtual_printer`` comes with ``pytest_plugins = ["zolt.testing.fixtures"]``.
"""

from __future__ import annotations

import os
import queue
import shutil
import subprocess
import tempfile
import threading
import weakref
from pathlib import Path
from typing import Sequence

from .. import _library
from .._native import lib
from . import listing as _listing
from ._relay import Relay

PROGRAM = "zolt-vprinter"
_CONDITIONS = ("paper_end", "paper_near_end", "cover_open", "offline", "drawer_open", "silent")
_START_SECONDS = 10.0
_ANSWER_SECONDS = 5.0


class VirtualPrinterMissing(RuntimeError):
    """zolt-vprinter was not found."""


def find_program() -> str:
    """The path of zolt-vprinter; raises VirtualPrinterMissing when there is none."""
    named = os.environ.get("ZOLT_VPRINTER")
    if named:
        if not os.access(named, os.X_OK):
            raise VirtualPrinterMissing(f"ZOLT_VPRINTER names {named!r}, which is no program")
        return named
    library = Path(lib.path)
    build = _library.build_folder(lib.path)
    candidates = [build / "tools" / "vprinter" / PROGRAM] if build else []
    candidates.append(library.parent.parent / "bin" / PROGRAM)
    for candidate in candidates:
        if os.access(candidate, os.X_OK):
            return str(candidate)
    found = shutil.which(PROGRAM)
    if found:
        return found
    raise VirtualPrinterMissing(
        f"{PROGRAM} was not found: set ZOLT_VPRINTER to its path, or build "
        "the tools beside the library"
    )


class VirtualPrinter:
    """A zolt-vprinter process of one model, started by ``with`` (or start()), stopped at its end.

    ``conditions`` are set at start ("paper_end", "cover_open", "offline", "silent", ...);
    ``paper_after`` makes the roll end after that many line feeds; ``speed`` (mm/s) makes printing
    take time; ``firmware`` is the version it answers. Its files go to ``directory`` (a temporary
    folder, removed at stop, by default).
    """

    def __init__(
        self,
        model: str = "K1001-A",
        *,
        conditions: Sequence[str] = (),
        paper_after: int | None = None,
        speed: float | None = None,
        firmware: str | None = None,
        directory: str | os.PathLike | None = None,
        program: str | None = None,
    ) -> None:
        for condition in conditions:
            _check_condition(condition)
        self.model = model
        self._arguments = [f"--{c.replace('_', '-')}" for c in conditions]
        for option, value in (
            ("--paper-after", paper_after),
            ("--speed", speed),
            ("--firmware", firmware),
        ):
            if value is not None:
                self._arguments += [option, str(value)]
        self._program = program
        self._directory = Path(directory) if directory is not None else None
        self._process: subprocess.Popen | None = None
        self._relay: Relay | None = None
        self._answers: queue.Queue[str] = queue.Queue()
        self._stop: weakref.finalize | None = None
        self.printer_port = 0

    # ---- life -------------------------------------------------------------------------------

    def start(self) -> VirtualPrinter:
        if self._process is not None:
            return self
        program = self._program or find_program()
        owned = self._directory is None
        self.directory = (
            self._directory
            if self._directory is not None
            else Path(tempfile.mkdtemp(prefix="zolt-vprinter-"))
        )
        (self.directory / "pictures").mkdir(parents=True, exist_ok=True)
        with open(self.directory / "stderr.txt", "wb") as errors:
            self._process = self._launch(program, errors)
        # The reader holds no reference to this object, so that the collector can stop a dropped one.
        threading.Thread(
            target=_read_output, args=(self._process.stdout, self._answers), daemon=True
        ).start()
        first = self._answer(_START_SECONDS)
        if not first.startswith("listening "):
            _stop(self._process, None, self.directory if owned else None)
            self._process = None
            raise RuntimeError(f"{program} did not start: {first}")
        self.printer_port = int(first.rsplit(":", 1)[1])
        self._relay = Relay(self.printer_port)
        self._stop = weakref.finalize(
            self, _stop, self._process, self._relay, self.directory if owned else None
        )
        return self

    def _launch(self, program: str, errors) -> subprocess.Popen:
        return subprocess.Popen(
            [
                program,
                "--port",
                "0",
                "--model",
                self.model,
                "--listing",
                str(self.listing_path),
                "--diagnostics",
                str(self.problems_path),
                "--png",
                str(self.directory / "pictures"),
                *self._arguments,
            ],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=errors,
            text=True,
            encoding="utf-8",
            bufsize=1,
        )

    def stop(self) -> None:
        """Stops the program and the relay (the temporary folder goes too)."""
        if self._stop is not None:
            self._stop()
        self._process = self._relay = self._stop = None

    def __enter__(self) -> VirtualPrinter:
        return self.start()

    def __exit__(self, *exception: object) -> None:
        self.stop()

    def _answer(self, timeout: float) -> str:
        try:
            return self._answers.get(timeout=timeout)
        except queue.Empty:
            return "(no answer)"

    # ---- where to connect -------------------------------------------------------------------

    @property
    def port(self) -> str:
        """The port description to print to: "socket://127.0.0.1:N"."""
        return f"socket://127.0.0.1:{self._started().port}"

    def _started(self) -> Relay:
        if self._relay is None:
            raise RuntimeError("the virtual printer is not started")
        return self._relay

    @property
    def listing_path(self) -> Path:
        return self.directory / "listing.txt"

    @property
    def problems_path(self) -> Path:
        return self.directory / "problems.txt"

    # ---- what it received -------------------------------------------------------------------

    def wait(self, timeout: float = 5.0) -> None:
        """Waits until every connection so far has been closed and read to its end."""
        if not self._started().wait_finished(timeout):
            raise TimeoutError(
                f"a connection to the virtual printer is still open after {timeout} s"
            )

    def received(self, timeout: float = 5.0) -> bytes:
        """Every byte clients sent, connection after connection, once they are closed."""
        return b"".join(self.streams(timeout))

    def streams(self, timeout: float = 5.0) -> list[bytes]:
        """What each connection sent, in the order they came, once they are closed."""
        self.wait(timeout)
        return [bytes(c.sent) for c in self._started().connections()]

    def answered(self, timeout: float = 5.0) -> bytes:
        """Every byte the printer sent back, connection after connection."""
        self.wait(timeout)
        return b"".join(bytes(c.answered) for c in self._started().connections())

    def listing(self, timeout: float = 5.0) -> str:
        """The listing of every command received, once the connections are closed."""
        self.wait(timeout)
        return self.listing_path.read_text(encoding="utf-8") if self.listing_path.exists() else ""

    def text_lines(self, timeout: float = 5.0) -> list[str]:
        """The texts printed, line by line, as the printer read them."""
        return _listing.text_lines(self.listing(timeout))

    def problems(self, timeout: float = 5.0) -> list[str]:
        """What the printer could not interpret (empty for every stream the library makes)."""
        self.wait(timeout)
        if not self.problems_path.exists():
            return []
        return [
            line for line in self.problems_path.read_text(encoding="utf-8").splitlines() if line
        ]

    def pictures(self, timeout: float = 5.0) -> list[Path]:
        """The receipts drawn so far (a PNG up to each cut, and one for what a connection left)."""
        self.wait(timeout)
        return sorted((self.directory / "pictures").glob("receipt-*.png"))

    # ---- its state --------------------------------------------------------------------------

    def set(self, **conditions: bool) -> str:
        """Switches conditions on or off at once: paper_end, paper_near_end, cover_open, offline,
        drawer_open, silent. Returns the panel as it now stands."""
        answer = ""
        for condition, on in conditions.items():
            _check_condition(condition)
            answer = self._control(f"{condition.replace('_', '-')} {'on' if on else 'off'}")
        return answer

    def refill(self, lines: int | None = None) -> str:
        """A new roll: paper end and near end clear; it runs out after ``lines`` line feeds
        (None: never). What the printer held prints now."""
        return self._control("refill" if lines is None else f"refill {int(lines)}")

    def panel(self) -> dict[str, bool | str]:
        """The switches: {"paper_end": False, ..., "paper": "endless"}."""
        state: dict[str, bool | str] = {}
        for item in self._control("status").split(", "):
            name, _, value = item.partition(" ")
            state[name.replace("-", "_")] = {"on": True, "off": False}.get(value, value)
        return state

    def _control(self, command: str) -> str:
        if self._process is None or self._process.stdin is None:
            raise RuntimeError("the virtual printer is not started")
        self._process.stdin.write(command + "\n")
        self._process.stdin.flush()
        answer = self._answer(_ANSWER_SECONDS)
        if not answer.startswith("paper-end "):
            raise RuntimeError(f"the virtual printer did not take {command!r}: {answer}")
        return answer


def _read_output(lines, answers: queue.Queue[str]) -> None:
    for line in lines:
        if not line.startswith("receipt "):
            answers.put(line.rstrip("\n"))
    answers.put("(the program ended)")


def _check_condition(condition: str) -> None:
    if condition not in _CONDITIONS:
        raise ValueError(f"a condition is one of {', '.join(_CONDITIONS)}, not {condition!r}")


def _stop(process: subprocess.Popen, relay: Relay | None, directory: Path | None) -> None:
    if relay is not None:
        relay.stop()
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    for stream in (process.stdin, process.stdout):
        if stream is not None:
            stream.close()
    if directory is not None:
        shutil.rmtree(directory, ignore_errors=True)


__all__ = ["PROGRAM", "VirtualPrinter", "VirtualPrinterMissing", "find_program"]
