"""Every printing operation: the bytes Printer sends to the virtual printer over loopback TCP are
exactly those Commands (the library's helper layer) builds for the same calls, and the virtual
printer understands all of them."""

from __future__ import annotations

import pytest

import zolt
from conftest import LOGO, built, printed


def _page(target) -> None:
    with target.page((0, 0, 384, 240), direction="left-to-right") as page:
        page.move_to(x=16, y=32)
        target.text("In a page", bold=True)
        target.qr("page", size=4)
        page.print()
        target.text("dropped")
        page.cancel()
        target.text("second print")


def _page_abandoned(target) -> None:
    with pytest.raises(KeyError):
        with target.page((0, 0, 384, 100)):
            target.text("never printed")
            raise KeyError("the block failed")
    target.text("after the page")


def _stored_images(target) -> None:
    target.define_nv_image("LG", LOGO, width="own")
    target.print_nv_image("LG", scale=(2, 1))
    target.define_downloaded_image("DL", LOGO, width=32, dither="threshold")
    target.print_downloaded_image("DL")
    target.define_buffered_image(LOGO, dither="bayer")
    target.print_buffered_image()
    target.delete_nv_images()


# (name, calls, bytes the stream must hold)
CASES = [
    ("text", lambda t: t.text("Hello"), b"Hello\n"),
    (
        "text styled",
        lambda t: t.text(
            "Big",
            bold=True,
            underline=True,
            reverse=True,
            double_strike=True,
            size=(2, 3),
            align="right",
            font="b",
            end="",
        ),
        b"\x1bM\x01\x1bE\x01\x1b-\x01\x1dB\x01\x1bG\x01\x1d!\x12",
    ),
    ("text in scripts", lambda t: t.text("Grüße Ελλάδα Привет 你好 カナ 한국"), b"\x1c\x26"),
    ("text twice keeps the table", lambda t: (t.text("Привет"), t.text("мир")), b"\x1bt\x11"),
    (
        "columns",
        lambda t: t.columns(
            [
                zolt.Cell("Flat white"),
                zolt.Cell("2", 4, align="right"),
                zolt.Cell("7.00", 8, align="right", bold=True),
            ]
        ),
        b"7.00",
    ),
    (
        "columns wrapped and cut",
        lambda t: t.columns(
            [
                "A name long enough to wrap onto a second line",
                zolt.Cell("cut short here", 0.25, truncate=True),
            ],
            font="b",
        ),
        b"second",
    ),
    ("rule", lambda t: t.rule(), b""),
    ("rule of a character", lambda t: t.rule("=", bold=True, size=(1, 2)), b"===="),
    ("left and right", lambda t: t.left_right("TOTAL", "16.65", fill=".", bold=True), b"....."),
    ("key values", lambda t: t.key_values({"Table": "12", "Server": "Ann"}), b"Server"),
    ("line spacing", lambda t: t.line_spacing(40), b"\x1b3\x28"),
    ("bar code", lambda t: t.barcode("400638133393"), b"\x1dkC\x0c400638133393"),
    (
        "bar code 128",
        lambda t: t.barcode("ABC-123", "code128", width=3, height=60, hri="none", align="centre"),
        b"{BABC-123",
    ),
    (
        "bar code 39",
        lambda t: t.barcode(b"CODE39", zolt.BarcodeKind.CODE39, hri=zolt.Hri.BOTH),
        b"CODE39",
    ),
    ("qr", lambda t: t.qr("https://example.test/receipt/42"), b"\x1d(k\x04\x001A2\x00"),
    (
        "qr settings",
        lambda t: t.qr(b"\x00binary\xff", size=8, ec="H", model=1, align="centre"),
        b"\x00binary\xff",
    ),
    ("pdf417", lambda t: t.pdf417("PDF417 data"), b"\x1d(k"),
    (
        "pdf417 settings",
        lambda t: t.pdf417(
            b"rows and columns",
            columns=4,
            rows=10,
            module_width=2,
            row_height=4,
            ec_ratio=20,
            truncated=True,
            align="centre",
        ),
        b"\x1ba\x01",
    ),
    ("picture", lambda t: t.picture(LOGO), b"\x1dv0"),
    (
        "picture settings",
        lambda t: t.picture(
            LOGO,
            width=200,
            dither="atkinson",
            contrast=1.5,
            brightness=0.1,
            gamma=1.2,
            align="right",
            output="column-24",
            invert=True,
        ),
        b"\x1b*\x21",
    ),
    ("stored images", _stored_images, b"\x1d(L"),
    ("feed", lambda t: t.feed(3), b"\x1bd\x03"),
    ("cut", lambda t: t.cut(), b"\x1dVA\x00"),
    ("partial cut", lambda t: t.cut(partial=True, feed=10), b"\x1dVB\x0a"),
    ("partial cut by name", lambda t: t.cut(zolt.Cut.PARTIAL), b"\x1dVB\x00"),
    ("drawer", lambda t: t.drawer(), b"\x1bp\x00\x32\x32"),
    ("drawer on pin 5", lambda t: t.drawer(5, on_ms=50, off_ms=200), b"\x1bp\x01"),
    ("initialize", lambda t: (t.text("Привет"), t.initialize(), t.text("Привет")), b"\x1b@"),
    ("page", _page, b"\x1bL"),
    ("abandoned page", _page_abandoned, b"\x18\x1bS"),
]


@pytest.mark.parametrize("calls, expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_printer_sends_what_commands_build(module_printer, calls, expected):
    problems_before = len(module_printer.problems())
    sent = printed(module_printer, calls)
    assert sent == built(calls)
    assert expected in sent
    # The printer reads every byte; what it would print wrong (the stored-images case prints a logo
    # twice the paper's width, which is cut off) is not a misreading.
    unread = [p for p in module_printer.problems()[problems_before:] if "would print, but wrong" not in p]
    assert unread == []


def test_raw_bytes_pass_unchanged_and_the_next_text_selects_its_table(module_printer):
    def calls(target):
        target.text("Привет")
        target.raw(b"\x1bt\x00")
        target.text("Привет")

    sent = printed(module_printer, calls)
    assert sent == built(calls)
    assert sent.count(b"\x1bt\x11") == 2


def test_commands_collect_clear_and_take():
    with zolt.Commands("K1011-A") as commands:
        commands.text("one")
        assert len(commands) == len(bytes(commands)) > 3
        first = commands.take()
        assert first.endswith(b"one\n") and len(commands) == 0
        commands.feed(2)
        assert commands.data == b"\x1bd\x02"
        commands.clear()
        assert commands.data == b""
    assert commands.closed


def test_a_reopened_port_selects_the_code_table_afresh(module_printer):
    before = len(module_printer.streams())
    printer = zolt.Printer(module_printer.port)
    printer.open()
    printer.text("Привет")
    printer.open()  # a new connection, maybe to a printer reset meanwhile
    printer.text("Привет")
    printer.close()
    first, second = module_printer.streams()[before:]
    assert first == second and b"\x1bt\x11" in first
