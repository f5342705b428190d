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

COUNT = 1000
REPETITIONS = 200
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
    floor.zolt_floor_styled_lines.argtypes = [u32, strings, u32, u32, u32, u32, u32, out]
    floor.zolt_floor_qr_codes.argtypes = [u32, strings, u32, u32, u32, u32, out]
    floor.zolt_floor_feeds.argtypes = [u32, u32, u32, out]
    for function in (
        floor.zolt_floor_styled_lines,
        floor.zolt_floor_qr_codes,
        floor.zolt_floor_feeds,
    ):
        function.restype = ctypes.c_double
    return floor


def best_python_run(commands: zolt.Commands, run) -> tuple[float, int]:
    """The best of REPETITIONS runs in nanoseconds, and the bytes one run built."""
    best = float("inf")
    for _ in range(REPETITIONS):
        commands.clear()
        start = time.perf_counter()
        run()
        best = min(best, (time.perf_counter() - start) * 1e9)
    return best, len(commands)


def c_strings(texts: list[str]) -> ctypes.Array:
    return (ctypes.c_char_p * len(texts))(*(text.encode() for text in texts))


def main() -> None:
    floor = floor_library()
    model_id = zolt.find_model(MODEL).model_id
    commands = zolt.Commands(MODEL)
    lines = [f"{i:4d} Flat white, oat milk    {i * 0.35:7.2f}" for i in range(COUNT)]
    urls = [f"https://example.test/receipt/{i:06d}" for i in range(COUNT)]
    c_bytes = ctypes.c_uint32()
    results = []

    def styled() -> None:
        for line in lines:
            commands.text(line, bold=True, size=(2, 1), align="centre")

    size_2_1, style_bold, centre = 0x10, 0x02, 1
    c_lines = c_strings([line + "\n" for line in lines])
    python_ns, python_bytes = best_python_run(commands, styled)
    c_ns = floor.zolt_floor_styled_lines(
        model_id, c_lines, COUNT, centre, style_bold, size_2_1, REPETITIONS, ctypes.byref(c_bytes)
    )
    results.append(("1,000 styled lines (text)", python_ns, c_ns, python_bytes, c_bytes.value))

    def qr_codes() -> None:
        for url in urls:
            commands.qr(url, size=6, ec="M")

    python_ns, python_bytes = best_python_run(commands, qr_codes)
    c_ns = floor.zolt_floor_qr_codes(
        model_id, c_strings(urls), COUNT, 6, 49, REPETITIONS, ctypes.byref(c_bytes)
    )
    results.append(("1,000 QR codes (qr)", python_ns, c_ns, python_bytes, c_bytes.value))

    def feeds() -> None:
        for _ in range(COUNT):
            commands.feed(1)

    python_ns, python_bytes = best_python_run(commands, feeds)
    c_ns = floor.zolt_floor_feeds(model_id, COUNT, REPETITIONS, ctypes.byref(c_bytes))
    results.append(("1,000 feeds (feed)", python_ns, c_ns, python_bytes, c_bytes.value))

    print(f"zolt {zolt.__version__} ({zolt.library_path()}), best of {REPETITIONS} runs each")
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
