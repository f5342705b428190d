"""Text in many scripts goes through the printer's code tables and double-byte mode and reads back
the same from the virtual printer's listing (which decodes each text in the table it came in)."""

from __future__ import annotations

import zolt

SAMPLES = [
    "Grüße aus Köln, à bientôt, ¡olé!",  # PC850 / WPC1252
    "Zażółć gęślą jaźń, Příliš žluťoučký",  # PC852
    "Съешь же ещё этих мягких булок",  # PC866
    "مرحبا بكم",  # PC720 (logical order, not shaped)
    "你好，欢迎光临！合计：¥16.65",  # double-byte (GBK)
    "ありがとう カタカナ",  # kana in the double-byte set
    "ΑΒΓΔ αβγδ",  # Greek letters of the double-byte set
    "Mixed: Cafe café кафе 咖啡 €5",
]


def test_scripts_round_trip_through_the_listing(virtual_printer):
    with zolt.Printer(virtual_printer.port) as printer:
        for sample in SAMPLES:
            printer.text(sample)
        printer.columns([zolt.Cell("Кофе"), zolt.Cell("咖啡", 6, align="right")])
    lines = virtual_printer.text_lines()
    assert lines[: len(SAMPLES)] == SAMPLES
    assert lines[len(SAMPLES)].startswith("Кофе") and lines[len(SAMPLES)].endswith("咖啡")
    assert virtual_printer.problems() == []


def test_what_no_table_holds_becomes_the_replacement(virtual_printer):
    with zolt.Printer(virtual_printer.port) as printer:
        printer.text("שלום ok")
    assert virtual_printer.text_lines() == ["???? ok"]
