"""How fast the binding builds commands, against the same helper calls made from C in this run.

Run by hand, not by CI:  /usr/bin/python3 bindings/python/bench/bench_commands.py
(the C floor is the library zolt_python_bench_floor, built with the benchmarks of the default
preset; ZOLT_BENCH_FLOOR names it elsewhere). Goals: 1,000 styled lines under 5 ms, and at most
2 µs a call added by the binding."""

from __future__ import annotations

import ctypes
import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

import zolt  # noqa: E402
from zolt import _library  # noqa: E402
from zolt._native import HelperP  # noqa: E402

COUNT = 1000
REPETITIONS = 300
MODEL = "K1001-A"
LINE_GOAL_MS = 5.0
CALL_GOAL_US = 2.0


def floor_library() -> ctypes.CDLL:
    named = os.environ.get("ZOLT_BENCH_FLOOR")
    build = _library.build_folder(zolt.library_path())
    path = named or (build and str(build / "bindings" / "python" / "libzolt_python_bench_floor.so"))
    if not path or not Path(path).is_file():
        sys.exit(
            "the C floor (libzolt_python_bench_floor.so) was not found: build the default preset "
            "with its benchmarks, or name it in ZOLT_BENCH_FLOOR"
        )
    floor = ctypes.CDLL(path)
    u32, strings, out = (
        ctypes.c_uint32,
        ctypes.POINTER(ctypes.c_char_p),
        ctypes.POINTER(ctypes.c_uint32),
    )
    helper = HelperP
    floor.zolt_floor_styled_lines.argtypes = [helper, strings, u32, u32, u32, u32, out]
    floor.zolt_floor_qr_codes.argtypes = [helper, strings, u32, u32, u32, out]
    floor.zolt_floor_feeds.argtypes = [helper, u32, out]
    for function in (
        floor.zolt_floor_styled_lines,
        floor.zolt_floor_qr_codes,
        floor.zolt_floor_feeds,
    ):
        function.restype = ctypes.c_double
    return floor


def c_strings(texts: list[str]) -> ctypes.Array:
    return (ctypes.c_char_p * len(texts))(*(text.encode() for text in texts))


def measure(name: str, commands: zolt.Commands, python_run, c_run) -> tuple:
    """The best of REPETITIONS runs each way, the two taking turns so that both see the same
    machine: (name, Python ns, C ns, bytes Python built, bytes C built)."""
    best_python = best_c = float("inf")
    c_bytes = ctypes.c_uint32()
    for _ in range(REPETITIONS):
        commands.clear()
        start = time.perf_counter()
        python_run()
        best_python = min(best_python, (time.perf_counter() - start) * 1e9)
        best_c = min(best_c, c_run(ctypes.byref(c_bytes)))
    return name, best_python, best_c, len(commands), c_bytes.value


def main() -> None:
    floor = floor_library()
    commands = zolt.Commands(MODEL)
    floor_commands = zolt.Commands(MODEL)  # the C floor's helper, kept between runs like the other
    helper = floor_commands._handle
    lines = [f"{i:4d} Flat white, oat milk    {i * 0.35:7.2f}" for i in range(COUNT)]
    c_lines = c_strings([line + "\n" for line in lines])
    urls = [f"https://example.test/receipt/{i:06d}" for i in range(COUNT)]
    c_urls = c_strings(urls)
    size_2_1, style_bold, centre, ec_m = 0x10, 0x02, 1, 49

    def styled() -> None:
        for line in lines:
            commands.text(line, bold=True, size=(2, 1), align="centre")

    def qr_codes() -> None:
        for url in urls:
            commands.qr(url, size=6, ec="M")

    def feeds() -> None:
        for _ in range(COUNT):
            commands.feed(1)

    results = [
        measure(
            "1,000 styled lines (text)",
            commands,
            styled,
            lambda built: floor.zolt_floor_styled_lines(
                helper, c_lines, COUNT, centre, style_bold, size_2_1, built
            ),
        ),
        measure(
            "1,000 QR codes (qr)",
            commands,
            qr_codes,
            lambda built: floor.zolt_floor_qr_codes(helper, c_urls, COUNT, 6, ec_m, built),
        ),
        measure(
            "1,000 feeds (feed)",
            commands,
            feeds,
            lambda built: floor.zolt_floor_feeds(helper, COUNT, built),
        ),
    ]

    print(f"zolt {zolt.__version__} ({zolt.library_path()}), best of {REPETITIONS} runs each way")
    print(f"{'':28} {'Python':>10} {'C floor':>10} {'ratio':>6} {'added a call':>13}")
    for name, python_ns, c_ns, python_bytes, c_bytes_built in results:
        if python_bytes != c_bytes_built:
            sys.exit(f"{name}: Python built {python_bytes} bytes, C {c_bytes_built}")
        added_us = (python_ns - c_ns) / COUNT / 1000
        print(
            f"{name:28} {python_ns / 1e6:8.3f}ms {c_ns / 1e6:8.3f}ms {python_ns / c_ns:6.1f} "
            f"{added_us:11.2f}µs"
        )
    lines_ms = results[0][1] / 1e6
    worst_added = max((python_ns - c_ns) / COUNT / 1000 for _, python_ns, c_ns, _, _ in results)
    print(
        f"goals: 1,000 styled lines {lines_ms:.2f} ms (under {LINE_GOAL_MS} ms: "
        f"{'met' if lines_ms < LINE_GOAL_MS else 'missed'}); binding at most {worst_added:.2f} µs "
        f"a call (at most {CALL_GOAL_US} µs: {'met' if worst_added <= CALL_GOAL_US else 'missed'})"
    )


if __name__ == "__main__":
    main()
