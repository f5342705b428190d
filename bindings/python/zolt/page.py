"""Page mode as a context manager (Printer.page, Commands.page)."""

from __future__ import annotations

from typing import TYPE_CHECKING, Tuple

from . import _arguments
from .errors import PrinterError, argument_error

if TYPE_CHECKING:
    from .enums import PageDirection
    from .operations import Operations

_MAX_POSITION = 65535


class PageMode:
    """A page being laid out. On a normal exit the page is printed and the printer returns to
    standard mode; on an exception the page is discarded (and the exception goes on)."""

    def __init__(
        self,
        target: Operations,
        area: Tuple[int, int, int, int] | None,
        direction: PageDirection | None,
    ) -> None:
        if area is not None and not (isinstance(area, tuple) and len(area) == 4):
            raise argument_error(f"area is (x, y, width, height) in dots, not {area!r}")
        self._target = target
        self._area = (
            None
            if area is None
            else tuple(
                _arguments.integer(name, value, 0, _MAX_POSITION)
                for name, value in zip(("x", "y", "width", "height"), area)
            )
        )
        self._direction = direction

    def _run(self, operation: str, *arguments: int) -> None:
        target = self._target
        target._run(getattr(target._forms, operation)(target._handle, *arguments))

    def __enter__(self) -> PageMode:
        if self._target._page_mode:
            raise argument_error("page mode is on already: pages do not nest")
        self._run("page_mode")
        self._target._page_mode = True
        try:
            if self._area is not None:
                self._run("page_area", *self._area)
            if self._direction is not None:
                self._run("page_direction", self._direction)
        except BaseException:
            self._leave(print_page=False)
            raise
        return self

    def __exit__(self, exception_type, exception, traceback) -> None:
        self._leave(print_page=exception_type is None)

    def _leave(self, print_page: bool) -> None:
        self._target._page_mode = False
        if print_page:
            self._run("print_page_and_return")
            return
        # Already failing: a port that broke would only hide the first exception.
        try:
            self._run("cancel_page")
            self._run("standard_mode")
        except PrinterError:
            pass

    def move_to(self, x: int | None = None, y: int | None = None) -> None:
        """Moves the print position on the page to ``x`` and ``y`` dots (those given)."""
        if x is not None:
            self._run("page_x", _arguments.integer("x", x, 0, _MAX_POSITION))
        if y is not None:
            self._run("page_y", _arguments.integer("y", y, 0, _MAX_POSITION))

    def print(self) -> None:
        """Prints the page so far and stays in page mode."""
        self._run("print_page")

    def cancel(self) -> None:
        """Discards what is on the page so far."""
        self._run("cancel_page")
