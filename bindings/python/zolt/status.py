"""The printer's state as Printer.status() and Printer.confirm() give it."""

from __future__ import annotations

from dataclasses import dataclass

from ._native import PrinterState

# Bits of the word zolt_printer_check_printer_state fills (zolt_printer.h).
_PAPER_END = 0x01
_COVER_OPEN = 0x02
_PAPER_NEAR_END = 0x04
_OFFLINE = 0x80


@dataclass(frozen=True)
class Status:
    """What the printer reports.

    ``from_status_back`` tells where it comes from. With automatic status back on, every field comes
    from one status packet of the printer, and ``changed`` says whether no call gave it before.
    Otherwise the model's probe was asked: it reports the first of paper end, cover open, paper near
    end and off line that holds, and the fields it cannot tell are None.
    """

    online: bool
    cover_open: bool
    paper_end: bool
    paper_near_end: bool
    from_status_back: bool = False
    drawer_open: bool | None = None
    feed_button: bool | None = None
    recoverable_error: bool | None = None
    autocutter_error: bool | None = None
    unrecoverable_error: bool | None = None
    auto_recoverable_error: bool | None = None
    changed: bool | None = None
    raw: bytes | None = None

    @property
    def ready(self) -> bool:
        """On line, cover closed and paper in: a job can print."""
        return self.online and not self.cover_open and not self.paper_end

    @classmethod
    def _from_probe(cls, word: int) -> Status:
        return cls(
            online=not word & _OFFLINE,
            cover_open=bool(word & _COVER_OPEN),
            paper_end=bool(word & _PAPER_END),
            paper_near_end=bool(word & _PAPER_NEAR_END),
        )

    @classmethod
    def _from_state(cls, state: PrinterState) -> Status:
        return cls(
            online=bool(state.online),
            cover_open=bool(state.cover_open),
            paper_end=bool(state.paper_end),
            paper_near_end=bool(state.paper_near_end),
            from_status_back=True,
            drawer_open=bool(state.drawer_open),
            feed_button=bool(state.feed_button),
            recoverable_error=bool(state.recoverable_error),
            autocutter_error=bool(state.autocutter_error),
            unrecoverable_error=bool(state.unrecoverable_error),
            auto_recoverable_error=bool(state.auto_recoverable_error),
            changed=bool(state.changed),
            raw=bytes(state.raw),
        )
