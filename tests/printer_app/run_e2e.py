#!/usr/bin/env python3
"""End to end: zolt-printer-app with the real programs.

Starts the virtual printer (zolt-vprinter, drawing every receipt and listing every command), the
printer application with its state in the work folder and a printer on the virtual printer, and a
private cupsd (own configuration, spool and log folders, a loopback port) with a driverless queue
to the application. Then: CUPS's IPP conformance tests against the application's printer; a PDF
receipt, a text file and a PNG printed with lp through CUPS, drawn, compared with pdftoppm's
rendering and the QR code decoded; four tills submitting ten jobs each at once; a printer that
runs out of paper, and one that does not answer; hostile documents. Every process it started is
stopped at the end, whatever happened.

Exit status: 0 all passed, 1 a check failed, 77 skipped (PAPPL or CUPS missing; CTest's
SKIP_RETURN_CODE). Installs nothing: scripts/setup does.
"""

import argparse
import itertools
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
PRINTER = "tills"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(condition, timeout, interval=0.05):
    """Polls until condition() is true; returns its last value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def port_open(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- Processes ------------------------------------------------------------------------------


class Processes:
    """Every process started here, each in a session of its own so that its children go with it."""

    def __init__(self, logs):
        self.logs = logs
        self.running = []

    def start(self, name, argv, env=None, stdin=None):
        out = open(os.path.join(self.logs, name + ".out"), "wb")
        err = open(os.path.join(self.logs, name + ".err"), "wb")
        process = subprocess.Popen(argv, stdout=out, stderr=err, stdin=stdin or subprocess.DEVNULL, env=env,
                                   start_new_session=True)
        self.running.append((name, process))
        return process

    def stop(self, process, grace=5.0):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self.running = [(n, p) for n, p in self.running if p is not process]

    def stop_all(self):
        for _, process in reversed(list(self.running)):
            self.stop(process)


def run(argv, env=None, timeout=60, check_status=True, input_bytes=None):
    result = subprocess.run(argv, env=env, capture_output=True, timeout=timeout, input=input_bytes)
    if check_status and result.returncode != 0:
        raise Failure("%s exited %d: %s%s" % (" ".join(argv), result.returncode, result.stdout.decode(errors="replace")[-2000:],
                                              result.stderr.decode(errors="replace")[-2000:]))
    return result


# ---- Pictures: PNG reading through cairo, PGM from pdftoppm ----------------------------------


def png_dots(path):
    """A receipt picture as rows of booleans (True: a dot)."""
    import cairo

    surface = cairo.ImageSurface.create_from_png(path)
    width, height, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    rows = []
    for y in range(height):
        line = data[y * stride:y * stride + width * 4]
        # ARGB32 / RGB24 little-endian: blue, green, red, alpha.
        rows.append([line[4 * x + 1] < 128 for x in range(width)])
    return rows


RECEIPT_POINTS = (226, 283)
CUT_MARK_ROWS = 9  # the virtual printer draws a cut as a dashed line in 9 rows below the paper


def receipt_dots(path):
    """The paper of a receipt picture: its dots without the cut mark drawn below them."""
    rows = png_dots(path)
    tail = rows[-CUT_MARK_ROWS:]
    dashed = any(len(row) >= 32 and row[:8] == [True] * 8 and row[8:16] == [False] * 8 for row in tail)
    return rows[:-CUT_MARK_ROWS] if dashed else rows


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(fields.group(1)), int(fields.group(2))
    pixels = data[fields.end():]
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]


def inked_rows(rows):
    ink = [i for i, row in enumerate(rows) if any(row)]
    return (ink[0], ink[-1]) if ink else (None, None)


def linear(grey):
    v = grey / 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


# ---- Documents the test makes ------------------------------------------------------------------


def make_receipt_pdf(path, qr_png, text_lines, logo_grey, margin=0.0):
    """A receipt for 80 mm paper: text, a QR code (from qrencode, drawn module for module) on
    page 1; a grey logo (a ramp and a disk) on page 2. The page is 226 x 283 points (79.7 x 99.8 mm):
    CUPS gives custom sizes in whole points, and a page it had to centre on a smaller one would be
    moved by a fraction of a dot, which no comparison of two rasterisers could tell from a fault.
    With a margin (points), the page is its printable area only, as CUPS renders it for the printer:
    the same drawing, moved left by the margin on a page that much narrower each side."""
    import cairo

    mm = 72 / 25.4
    surface = cairo.PDFSurface(path, RECEIPT_POINTS[0] - 2 * margin, RECEIPT_POINTS[1])
    c = cairo.Context(surface)
    c.translate(-margin, 0)
    c.set_source_rgb(1, 1, 1)
    c.paint()
    c.set_source_rgb(0, 0, 0)
    c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(12)
    y = 12
    for line in text_lines:
        c.move_to(6 * mm, y * mm)
        c.show_text(line)
        y += 7
    qr = cairo.ImageSurface.create_from_png(qr_png)
    # qrencode writes one pixel a module; a module here is four of the printer's dots, its corner on a
    # dot, so that no rasteriser has a module edge to round.
    dot = 72 / 203
    c.save()
    c.translate(round(20 * mm / dot) * dot, round((y + 2) * mm / dot) * dot)
    c.scale(4 * dot, 4 * dot)
    pattern = cairo.SurfacePattern(qr)
    pattern.set_filter(cairo.FILTER_NEAREST)
    c.set_source(pattern)
    c.paint()
    c.restore()
    c.show_page()
    # Page 2: the grey logo.
    c.set_source_rgb(1, 1, 1)
    c.paint()
    for i in range(8):
        c.set_source_rgb(i / 8, i / 8, i / 8)
        c.rectangle((6 + i * 8.5) * mm, 10 * mm, 8.5 * mm, 20 * mm)
        c.fill()
    c.set_source_rgb(logo_grey, logo_grey, logo_grey)
    c.arc(40 * mm, 55 * mm, 18 * mm, 0, 6.2832)
    c.fill()
    c.show_page()
    surface.finish()


def make_png(path, width, height, draw):
    import cairo

    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    c = cairo.Context(surface)
    c.set_source_rgb(1, 1, 1)
    c.paint()
    draw(c)
    surface.write_to_png(path)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def make_png_bomb(path, side):
    """A 1-bit PNG of side x side white pixels: a few kilobytes that unpack to side * side / 8 bytes."""
    raw_row = b"\x00" + b"\xff" * ((side + 7) // 8)
    compressor = zlib.compressobj(9)
    body = b"".join(compressor.compress(raw_row) for _ in range(side)) + compressor.flush()
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)))
        f.write(png_chunk(b"IDAT", body))
        f.write(png_chunk(b"IEND", b""))


def pwg_header(width, height, bits=8, bytes_per_line=None, dpi=203, color_space=18):
    """A PWG raster page header (1796 bytes, big-endian)."""
    header = bytearray(1796)
    header[0:9] = b"PwgRaster"

    def put(offset, value):
        struct.pack_into(">I", header, offset, value & 0xFFFFFFFF)

    put(276, dpi)  # HWResolution
    put(280, dpi)
    put(340, 1)  # NumCopies
    put(352, int(width * 72 / dpi))  # PageSize in points
    put(356, int(height * 72 / dpi))
    put(372, width)  # cupsWidth
    put(376, height)  # cupsHeight
    put(384, bits)  # cupsBitsPerColor
    put(388, bits)  # cupsBitsPerPixel
    put(392, bytes_per_line if bytes_per_line is not None else (width * bits + 7) // 8)
    put(396, 0)  # chunky
    put(400, color_space)  # sGray
    put(420, 1)  # cupsNumColors
    put(452, 1)  # TotalPageCount
    return bytes(header)


def pwg_white_rows(bytes_per_line, rows):
    """Rows of white (0xFF) in PWG's run-length form: each row once, in runs of up to 128 bytes."""
    row = bytearray([0])  # the row is not repeated
    left = bytes_per_line
    while left > 0:
        run = min(left, 128)
        row += bytes([run - 1, 0xFF])
        left -= run
    return bytes(row) * rows


def ipp_attribute(tag, name, value):
    return bytes([tag]) + struct.pack(">H", len(name)) + name + struct.pack(">H", len(value)) + value


def print_job_request(port, resource, document, format_name):
    """A whole Print-Job over HTTP: the bytes to send."""
    printer_uri = ("ipp://127.0.0.1:%d%s" % (port, resource)).encode()
    body = (struct.pack(">BBHI", 2, 0, 0x0002, 1) + b"\x01" +
            ipp_attribute(0x47, b"attributes-charset", b"utf-8") +
            ipp_attribute(0x48, b"attributes-natural-language", b"en") +
            ipp_attribute(0x45, b"printer-uri", printer_uri) +
            ipp_attribute(0x42, b"requesting-user-name", b"e2e") +
            ipp_attribute(0x49, b"document-format", format_name.encode()) + b"\x03")
    head = ("POST %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nContent-Type: application/ipp\r\n"
            "Content-Length: %d\r\n\r\n" % (resource, port, len(body) + len(document))).encode()
    return head + body + document


def read_all(s):
    answer = b""
    try:
        while True:
            got = s.recv(65536)
            if not got:
                return answer
            answer += got
    except OSError:
        return answer


def print_cut_short(port, resource, document, keep, format_name):
    """A Print-Job whose client goes away after `keep` bytes of the document it announced whole."""
    request = print_job_request(port, resource, document, format_name)
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        s.sendall(request[:len(request) - len(document) + keep])
        s.shutdown(socket.SHUT_WR)
        read_all(s)


def print_at_once(port, resource, documents, format_name):
    """Print-Jobs sent together: every connection is made and every request but its last byte sent
    first, then the last bytes go out at once. The job ids, in the order of the documents."""
    requests = [print_job_request(port, resource, d, format_name) for d in documents]
    sockets = [socket.create_connection(("127.0.0.1", port), timeout=30) for _ in requests]
    try:
        for s, request in zip(sockets, requests):
            s.sendall(request[:-1])
        for s, request in zip(sockets, requests):
            s.sendall(request[-1:])
        ids = []
        for s in sockets:
            s.shutdown(socket.SHUT_WR)
            answer = read_all(s)
            # job-id (integer, tag 0x21) in the response's job attributes
            m = re.search(rb"\x21\x00\x06job-id\x00\x04(....)", answer, re.S)
            ids.append(struct.unpack(">i", m.group(1))[0] if m else None)
        return ids
    finally:
        for s in sockets:
            s.close()


# ---- The test ------------------------------------------------------------------------------------


class EndToEnd:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.logs = os.path.join(self.work, "logs")
        self.processes = Processes(self.logs)
        self.results = []
        self.test_files = itertools.count()  # ipptool files of their own for the tills' threads
        self.env = dict(os.environ)
        # PAPPL and CUPS keep global state to the end; the application's own faults still show.
        self.env["ASAN_OPTIONS"] = self.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"

    # -- set-up --

    def start_virtual_printer(self, name, *extra, port=None):
        directory = os.path.join(self.work, name)
        os.makedirs(os.path.join(directory, "png"), exist_ok=True)
        port = port or free_port()
        argv = [self.args.vprinter, "--port", str(port), "--png", os.path.join(directory, "png"), "--listing",
                os.path.join(directory, "listing.txt"), "--diagnostics", os.path.join(directory, "problems.txt")]
        process = self.processes.start(name, argv + list(extra), env=self.env, stdin=subprocess.PIPE)
        check(wait_for(lambda: port_open(port), 10), "the virtual printer %s did not listen" % name)
        return {"port": port, "dir": directory, "process": process}

    def app(self, *argv, **kw):
        return run([self.args.app, argv[0], "-u", self.system_uri] + list(argv[1:]), env=self.env, **kw)

    def start_application(self):
        self.app_port = free_port()
        self.system_uri = "ipp://localhost:%d/ipp/system" % self.app_port
        state = os.path.join(self.work, "app")
        os.makedirs(state, exist_ok=True)
        env = dict(self.env, TMPDIR=state)
        self.app_log = os.path.join(self.logs, "application.log")
        self.application = self.processes.start("application", [
            self.args.app, "server", "-o", "server-port=%d" % self.app_port, "-o",
            "state-file=%s" % os.path.join(state, "zolt-printer-app.state"), "-o",
            "spool-directory=%s" % os.path.join(state, "spool"), "-o", "log-file=%s" % self.app_log, "-o",
            "log-level=info"
        ], env=env)
        check(wait_for(lambda: port_open(self.app_port), 15), "the application did not listen on its port")
        self.app_started = time.monotonic()

    def add_printer(self, name, port, driver="k1001"):
        self.app("add", "-d", name, "-v", "socket://127.0.0.1:%d" % port, "-m", driver)
        return "ipp://localhost:%d/ipp/print/%s" % (self.app_port, name)

    def start_cups(self):
        # cupsd run as root hands filters and backends to the lp user: its folders must be reachable.
        self.cups = tempfile.mkdtemp(prefix="zolt-cups-")
        os.chmod(self.cups, 0o755)
        for sub in ("etc/ppd", "spool/tmp", "cache", "state", "log"):
            os.makedirs(os.path.join(self.cups, sub))
        self.cups_port = free_port()
        with open(os.path.join(self.cups, "etc/cupsd.conf"), "w") as f:
            f.write("Listen 127.0.0.1:%d\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                    "JobRetryInterval 1\nMaxJobs 0\nPreserveJobHistory No\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n" % self.cups_port)
        with open(os.path.join(self.cups, "etc/cups-files.conf"), "w") as f:
            c = self.cups
            f.write("ServerRoot %s/etc\nRequestRoot %s/spool\nTempDir %s/spool/tmp\nCacheDir %s/cache\n"
                    "StateDir %s/state\nErrorLog %s/log/error_log\nAccessLog %s/log/access_log\n"
                    "PageLog %s/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                    "FileDevice No\nSandboxing Relaxed\n" % (c, c, c, c, c, c, c, c))
            if os.getuid() == 0:
                f.write("SystemGroup root\n")
        for root, dirs, files in os.walk(self.cups):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        self.cups_env = dict(self.env, CUPS_SERVER="127.0.0.1:%d" % self.cups_port)
        self.cupsd = self.processes.start("cupsd", [
            "cupsd", "-f", "-c", os.path.join(self.cups, "etc/cupsd.conf"), "-s",
            os.path.join(self.cups, "etc/cups-files.conf")
        ], env=self.env)
        check(wait_for(lambda: port_open(self.cups_port), 15), "cupsd did not listen")

    def add_cups_queue(self, printer_uri):
        run(["lpadmin", "-p", PRINTER, "-E", "-v", printer_uri, "-m", "everywhere"], env=self.cups_env)
        ppd = os.path.join(self.cups, "etc/ppd/%s.ppd" % PRINTER)
        # The PPD is made from the printer's attributes after lpadmin returned.
        check(wait_for(lambda: os.path.exists(ppd) and "cupsFilter2" in open(ppd).read(), 20),
              "CUPS made no PPD for the driverless queue")
        check(wait_for(lambda: "idle" in run(["lpstat", "-p", PRINTER], env=self.cups_env,
                                             check_status=False).stdout.decode(), 20), "the queue is not idle")

    # -- helpers --

    def receipts(self, printer):
        return sorted(os.listdir(os.path.join(printer["dir"], "png")))

    def listing(self, printer):
        path = os.path.join(printer["dir"], "listing.txt")
        return open(path, errors="replace").read() if os.path.exists(path) else ""

    def printed_lines(self, printer):
        """Text lines the virtual printer received, in order (each job's text once per sending)."""
        return re.findall(r'text  "([^"]*)"', self.listing(printer))

    def problems(self, printer):
        path = os.path.join(printer["dir"], "problems.txt")
        return open(path, errors="replace").read().strip() if os.path.exists(path) else ""

    def lp(self, path, *options):
        argv = ["lp", "-d", PRINTER]
        for o in options:
            argv += ["-o", o]
        out = run(argv + [path], env=self.cups_env).stdout.decode()
        return re.search(r"request id is (\S+)", out).group(1)

    def cups_queue_empty(self):
        return run(["lpstat", "-o", PRINTER], env=self.cups_env, check_status=False).stdout.strip() == b""

    def wait_cups_done(self, timeout=60):
        check(wait_for(self.cups_queue_empty, timeout, 0.1), "CUPS still holds jobs after %ds" % timeout)

    def wait_new_receipts(self, printer, before, count, timeout=30):
        wait_for(lambda: len(self.receipts(printer)) >= len(before) + count, timeout, 0.1)
        # The picture is written when the receipt is cut; give the file a moment to be complete.
        time.sleep(0.2)
        new = [r for r in self.receipts(printer) if r not in before]
        check(len(new) >= count, "%d receipt(s) drawn, %d expected" % (len(new), count))
        return [os.path.join(printer["dir"], "png", r) for r in new]

    def printer_attributes(self, uri, names):
        out = run(["ipptool", "-tv", uri, "get-printer-attributes.test"], check_status=False).stdout.decode()
        values = {}
        for name in names:
            m = re.search(r"\b%s \([^)]*\) = (.*)" % re.escape(name), out)
            values[name] = m.group(1).strip() if m else ""
        return values

    def ipp_request(self, uri, operation, lines, check_status=False):
        """One IPP request through ipptool, in a test file of its own: the operation's attributes
        every request carries, then `lines`; ipptool's verbose output."""
        test = os.path.join(self.work, "%s-%d.test" % (operation.lower(), next(self.test_files)))
        with open(test, "w") as f:
            f.write('{\n OPERATION %s\n GROUP operation-attributes-tag\n'
                    ' ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n'
                    ' ATTR uri printer-uri $uri\n' % operation)
            for line in lines:
                f.write(" %s\n" % line)
            f.write("}\n")
        return run(["ipptool", "-tv", uri, test], check_status=check_status).stdout.decode()

    def job_state(self, uri, job_id):
        out = self.ipp_request(uri, "Get-Job-Attributes", ["ATTR integer job-id %d" % job_id, "STATUS successful-ok"])
        m = re.search(r"job-state \(enum\) = (\S+)", out)
        return m.group(1) if m else ""

    def newest_job(self, uri):
        out = self.ipp_request(uri, "Get-Jobs", ["ATTR keyword which-jobs all", "ATTR keyword requested-attributes job-id",
                                                 "STATUS successful-ok"])
        ids = [int(i) for i in re.findall(r"job-id \(integer\) = (\d+)", out)]
        return max(ids) if ids else 0

    def set_printer_default(self, uri, name, keyword):
        self.ipp_request(uri, "Set-Printer-Attributes", ["GROUP printer-attributes-tag",
                                                         "ATTR keyword %s-default %s" % (name, keyword),
                                                         "STATUS successful-ok"], check_status=True)

    def submit(self, uri, path, format_name, *attributes):
        """Print-Job straight to the application; the job id."""
        out = self.ipp_request(uri, "Print-Job", ["ATTR name requesting-user-name e2e",
                                                  "ATTR mimeMediaType document-format %s" % format_name, *attributes,
                                                  "FILE %s" % path, "STATUS successful-ok", "EXPECT job-id"])
        m = re.search(r"job-id \(integer\) = (\d+)", out)
        check(m, "the application refused the document: %s" % out[-1500:])
        return int(m.group(1))

    def wait_idle(self, uri, timeout=60):
        """Until the printer has printed every job it holds (pictures of earlier steps are drawn)."""
        idle = wait_for(lambda: self.printer_attributes(uri, ["queued-job-count"])["queued-job-count"] == "0", timeout,
                        0.1)
        check(idle, "the printer still holds jobs after %ds" % timeout)
        time.sleep(0.3)

    def wait_all_completed(self, uri, job_ids, timeout):
        pending = list(job_ids)

        def settled():
            pending[:] = [j for j in pending if self.job_state(uri, j) != "completed"]
            return not pending

        return wait_for(settled, timeout, 0.2)

    def app_log_text(self):
        return open(self.app_log, errors="replace").read() if os.path.exists(self.app_log) else ""

    # -- the checks --

    def test_conformance(self):
        # printer-up-time must be above 0: a printer counts its first second as 0.
        wait_for(lambda: time.monotonic() - self.app_started > 1.2, 2)
        document = os.path.join(self.work, "conformance.png")
        make_png(document, 200, 80, lambda c: (c.set_source_rgb(0, 0, 0), c.rectangle(10, 10, 180, 60), c.fill()))
        for suite in ("ipp-1.1.test", "ipp-2.0.test"):
            result = run(["ipptool", "-V", "2.0" if "2.0" in suite else "1.1", "-f", document, "-t", "-T", "30",
                          self.printer_uri, suite], check_status=False, timeout=120)
            report = result.stdout.decode(errors="replace")
            with open(os.path.join(self.logs, suite + ".txt"), "w") as f:
                f.write(report)
            failed = [line.strip() for line in report.splitlines() if "[FAIL]" in line]
            check(result.returncode == 0, "%s: %d failed: %s" % (suite, len(failed), "; ".join(failed)[:1500]))
            passed = len([line for line in report.splitlines() if "[PASS]" in line])
            self.note("%s: %d tests passed" % (suite, passed))

    def test_pdf_receipt(self):
        text = ["ZOLT COFFEE", "Flat white   3.20", "Croissant    2.10", "TOTAL        5.30"]
        payload = "https://example.test/receipt/0001"
        qr_png = os.path.join(self.work, "qr.png")
        run(["qrencode", "-o", qr_png, "-s", "1", "-m", "2", "-l", "M", payload])
        pdf = os.path.join(self.work, "receipt.pdf")
        logo_grey = 0.6
        make_receipt_pdf(pdf, qr_png, text, logo_grey)

        # Page 1 printed without dithering (CUPS sends every page as grey, so the printer's default is
        # set to a threshold for it), page 2 with the application's default dithering.
        self.wait_idle(self.printer_uri)
        before = self.receipts(self.vp)
        started = time.monotonic()
        self.set_printer_default(self.printer_uri, "dithering", "threshold")
        self.lp(pdf, "media=Custom.%dx%d" % RECEIPT_POINTS, "page-ranges=1", "print-scaling=none")
        self.wait_cups_done()
        self.set_printer_default(self.printer_uri, "dithering", "floyd-steinberg")
        self.lp(pdf, "media=Custom.%dx%d" % RECEIPT_POINTS, "page-ranges=2", "print-scaling=none")
        self.wait_cups_done()
        pictures = self.wait_new_receipts(self.vp, before, 2)
        self.note("PDF receipt, two pages through CUPS: %.1fs" % (time.monotonic() - started))

        # The reference is the printable area CUPS renders for the printer: the page less the margins the
        # printer announces (media-left-margin, hundredths of a millimetre), at the printer's resolution.
        default_media = self.printer_attributes(self.printer_uri, ["media-col-default"])["media-col-default"]
        margin = int(re.search(r"media-left-margin=(\d+)", default_media).group(1)) * 72 / 2540
        reference_pdf = os.path.join(self.work, "receipt-printable-area.pdf")
        make_receipt_pdf(reference_pdf, qr_png, text, logo_grey, margin)
        reference = os.path.join(self.work, "reference")
        run(["pdftoppm", "-gray", "-r", "203", reference_pdf, reference])
        pages = sorted(p for p in os.listdir(self.work) if p.startswith("reference") and p.endswith(".pgm"))
        check(len(pages) == 2, "pdftoppm made %d pages" % len(pages))

        agreement, ink_agreement = self.compare_bi_level(pictures[0], os.path.join(self.work, pages[0]))
        self.note("undithered page: %.2f %% of the dots equal, %.2f %% of the inked dots" %
                  (100 * agreement, 100 * ink_agreement))
        check(agreement >= 0.99, "only %.2f %% of the dots agree with pdftoppm" % (100 * agreement))

        decoded = run(["zbarimg", "--raw", "-q", pictures[0]], check_status=False).stdout.decode().strip()
        check(decoded == payload, "the QR code read %r" % decoded)

        worst = self.compare_dithered(pictures[1], os.path.join(self.work, pages[1]))
        self.note("dithered page: mean darkness of 16 x 16 blocks within %.1f %% of pdftoppm's (linear light)" %
                  (100 * worst))
        check(worst <= 0.08, "a block of the grey logo is %.1f %% off" % (100 * worst))
        check(self.problems(self.vp) == "", "the virtual printer reported: %s" % self.problems(self.vp)[:500])

    def rendered_reference(self, pgm, width):
        """pdftoppm's page at the printer's width as the application takes a page: its centre, or
        the page centred on paper (the offset is truncated towards zero, as the application's)."""
        page_width, page_height, rows = read_pgm(pgm)
        offset = int((page_width - width) / 2)
        out = []
        for row in rows:
            line = bytearray([255]) * width
            for x in range(width):
                if 0 <= x + offset < page_width:
                    line[x] = row[x + offset]
            out.append(bytes(line))
        return out

    def best_alignment(self, printed, reference, y0, x_shifts=(-2, -1, 0, 1, 2), y_shifts=range(-3, 4)):
        """The printed picture against the reference, each from its first inked row; the offsets of a
        pixel or two that rounding in two rasterisers may put between them are tried."""
        p_first, p_last = inked_rows(printed)
        r_first, r_last = inked_rows(reference)
        check(p_first is not None, "the printed page has no dot")
        height = max(p_last - p_first, r_last - r_first) + 1
        width = len(printed[0])
        best = None
        for dy in y_shifts:
            for dx in x_shifts:
                equal = ink_equal = ink = 0
                for y in range(height):
                    py, ry = p_first + y, r_first + y + dy
                    prow = printed[py] if 0 <= py < len(printed) else [False] * width
                    rrow = reference[ry] if 0 <= ry < len(reference) else [False] * width
                    for x in range(width):
                        rx = x + dx
                        r = rrow[rx] if 0 <= rx < width else False
                        p = prow[x]
                        if p == r:
                            equal += 1
                            if p:
                                ink_equal += 1
                        if p or r:
                            ink += 1
                score = (equal / (height * width), ink_equal / max(ink, 1))
                if best is None or score > best:
                    best = score
        return best

    def compare_bi_level(self, picture, pgm):
        printed = receipt_dots(picture)
        reference = [[v < 128 for v in row] for row in self.rendered_reference(pgm, len(printed[0]))]
        return self.best_alignment(printed, reference, 0)

    def compare_dithered(self, picture, pgm):
        """Dithered dots are compared by darkness: each 16 x 16 block's share of dots against the
        reference block's mean darkness in linear light."""
        printed = receipt_dots(picture)
        width = len(printed[0])
        grey = self.rendered_reference(pgm, width)
        reference_ink = [[v < 250 for v in row] for row in grey]
        p_first, p_last = inked_rows(printed)
        r_first, r_last = inked_rows(reference_ink)
        check(p_first is not None and r_first is not None, "the grey page printed nothing")
        block = 16
        worst = 0.0
        for by in range(0, min(p_last - p_first, r_last - r_first) + 1 - block, block):
            for bx in range(0, width - block + 1, block):
                dots = sum(printed[p_first + by + y][bx + x] for y in range(block) for x in range(block))
                dark = sum(1 - linear(grey[r_first + by + y][bx + x]) for y in range(block) for x in range(block))
                # Blocks across an edge depend on where each rasteriser puts it: only the inside counts.
                values = [grey[r_first + by + y][bx + x] for y in range(block) for x in range(block)]
                if max(values) - min(values) > 8:
                    continue
                worst = max(worst, abs(dots - dark) / (block * block))
        return worst

    def test_text_and_png(self):
        text = os.path.join(self.work, "note.txt")
        with open(text, "w") as f:
            f.write("Table 4\n2 x soup\n1 x bread\nThank you!\n")
        png = os.path.join(self.work, "logo.png")
        make_png(png, 384, 160, lambda c: (c.set_source_rgb(0, 0, 0), c.arc(80, 80, 60, 0, 6.2832), c.fill(),
                                           c.set_source_rgb(0.5, 0.5, 0.5), c.rectangle(200, 30, 150, 100), c.fill()))
        self.wait_idle(self.printer_uri)
        before = self.receipts(self.vp)
        started = time.monotonic()
        self.lp(text)
        self.lp(png)
        self.wait_cups_done()
        pictures = self.wait_new_receipts(self.vp, before, 2)
        self.note("text file and PNG through CUPS: %.1fs" % (time.monotonic() - started))
        for picture in pictures:
            dots = receipt_dots(picture)
            first, last = inked_rows(dots)
            check(first is not None, "%s is blank" % os.path.basename(picture))
        # The text is a few lines: trimmed, its receipt is short, not a whole page.
        text_rows = len(receipt_dots(pictures[0]))
        check(text_rows < 1200, "the text receipt is %d dots long: blank paper was fed" % text_rows)
        check(self.problems(self.vp) == "", "the virtual printer reported: %s" % self.problems(self.vp)[:500])

    def test_four_tills(self):
        """Four tills print straight over IPP, as a till or a tablet does, each its ten receipts one
        after the other; the printer takes them in whatever order they come."""
        jobs_each, tills = 10, 4
        folder = os.path.join(self.work, "tills")
        os.makedirs(folder, exist_ok=True)
        self.wait_idle(self.printer_uri)
        listing_before = len(self.listing(self.vp))
        errors = []
        job_ids = []

        def till(number):
            try:
                for job in range(1, jobs_each + 1):
                    path = os.path.join(folder, "till%d-job%02d.bin" % (number, job))
                    with open(path, "wb") as f:
                        f.write(b"\x1b@TILL %d JOB %02d\n\x1dVB\x00" % (number, job))
                    job_ids.append(self.submit(self.printer_uri, path, "application/vnd.zolt-receipt"))
            except Exception as e:  # reported below, in the main thread
                errors.append(str(e))

        started = time.monotonic()
        threads = [threading.Thread(target=till, args=(n,)) for n in range(1, tills + 1)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        check(not errors, "submitting failed: %s" % errors[:2])
        done = self.wait_all_completed(self.printer_uri, job_ids, 90)
        elapsed = time.monotonic() - started

        def printed_now():
            return re.findall(r"TILL (\d) JOB (\d\d)", self.listing(self.vp)[listing_before:])

        # The listing is written as the printer reads: a moment after the last confirmation.
        wait_for(lambda: len(printed_now()) >= jobs_each * tills, 5, 0.1)
        printed = printed_now()
        self.note("four tills x ten jobs: %d printed in %.1fs" % (len(printed), elapsed))
        check(done, "the last jobs did not complete")
        seen = [(int(t), int(j)) for t, j in printed]
        expected = {(t, j) for t in range(1, tills + 1) for j in range(1, jobs_each + 1)}
        check(len(seen) == len(set(seen)), "a job printed twice: %s" % sorted(s for s in seen if seen.count(s) > 1)[:5])
        check(set(seen) == expected, "missing: %s" % sorted(expected - set(seen))[:10])
        for t in range(1, tills + 1):
            order = [j for tt, j in seen if tt == t]
            check(order == sorted(order), "till %d printed out of order: %s" % (t, order))
        states = [self.job_state(self.printer_uri, j) for j in job_ids]
        check(all(s == "completed" for s in states), "not every job completed: %s" % states)

    def completed_jobs(self, uri):
        """(job-id, job-state) of every completed job the printer lists, as often as it lists each."""
        out = self.ipp_request(uri, "Get-Jobs", ["ATTR keyword which-jobs completed", "ATTR integer limit 1000",
                                                 "ATTR keyword requested-attributes job-id,job-state",
                                                 "STATUS successful-ok"])
        return re.findall(r"job-id \(integer\) = (\d+)\s+job-state \(enum\) = (\S+)", out)

    def test_jobs_at_once(self):
        """Jobs arriving at the same moment at an idle printer, round after round: each printed
        once, completed (none aborted) and listed once among the completed jobs."""
        rounds, at_once = self.args.rounds, 8
        self.wait_idle(self.printer_uri)
        listing_before = len(self.listing(self.vp))
        started = time.monotonic()
        all_ids = []
        for r in range(1, rounds + 1):
            documents = [b"\x1b@ONCE %03d JOB %d\n\x1dVB\x00" % (r, j) for j in range(1, at_once + 1)]
            ids = print_at_once(self.app_port, "/ipp/print/" + PRINTER, documents, "application/vnd.zolt-receipt")
            check(all(ids), "round %d: the application refused a job: %s" % (r, ids))
            all_ids += ids
            check(self.wait_all_completed(self.printer_uri, ids, 30), "round %d: jobs did not complete" % r)
        listed = self.completed_jobs(self.printer_uri)
        ours = [(int(j), state) for j, state in listed if int(j) in set(all_ids)]
        twice = sorted({j for j, _ in ours if [k for k, _ in ours].count(j) > 1})
        not_completed = sorted({(j, state) for j, state in ours if state != "completed"})
        wait_for(lambda: len(re.findall(r"ONCE \d+ JOB \d", self.listing(self.vp)[listing_before:])) >= len(all_ids),
                 5, 0.1)
        printed = re.findall(r"ONCE (\d+) JOB (\d)", self.listing(self.vp)[listing_before:])
        self.note("%d rounds of %d jobs at once: %d printed in %.1fs; %d listed twice, %d not completed" %
                  (rounds, at_once, len(printed), time.monotonic() - started, len(twice), len(not_completed)))
        check(not twice, "jobs listed twice among the completed jobs: %s" % twice[:10])
        check(not not_completed, "jobs that did not complete: %s" % not_completed[:10])
        check(len(printed) == len(set(printed)) == len(all_ids), "printed %d times for %d jobs (%d distinct)" %
              (len(printed), len(all_ids), len(set(printed))))

    def test_identify(self):
        """Identify-Printer feeds a little paper (a receipt printer has no light) and prints nothing."""
        self.wait_idle(self.printer_uri)
        before = len(self.listing(self.vp))
        self.ipp_request(self.printer_uri, "Identify-Printer", ["STATUS successful-ok"], check_status=True)
        fed = wait_for(lambda: "feed 3 lines" in self.listing(self.vp)[before:], 5, 0.05)
        added = self.listing(self.vp)[before:]
        check(fed, "no feed reached the printer: %r" % added[-500:])
        check("text  " not in added, "identifying printed text: %r" % added[-500:])
        self.note("identify: %s" % "; ".join(l.strip() for l in added.splitlines() if "feed" in l))

    def test_paper_out(self):
        """The paper runs out part-way through a job with jobs queued behind it (through CUPS, as a
        till's raw queue sends them): the reasons say media-empty within a second, nothing more
        completes, and after the refill every job is printed exactly once."""
        vp = self.start_virtual_printer("paper-printer", "--paper-after", "7")
        uri = self.add_printer("paper", vp["port"])
        run(["lpadmin", "-p", "paper", "-E", "-v", uri, "-m", "everywhere"], env=self.cups_env)
        check(wait_for(lambda: "idle" in run(["lpstat", "-p", "paper"], env=self.cups_env,
                                             check_status=False).stdout.decode(), 20), "the paper queue is not idle")
        folder = os.path.join(self.work, "paper")
        os.makedirs(folder, exist_ok=True)
        lines = [("JOB %02d LINE %d" % (job, line)) for job in range(1, 7) for line in (1, 2)]

        def submit_job(job):
            path = os.path.join(folder, "job%02d.bin" % job)
            with open(path, "wb") as f:
                f.write(b"\x1b@" + b"".join(b"JOB %02d LINE %d\n" % (job, line) for line in (1, 2)) + b"\x1dVB\x00")
            return run(["lp", "-d", "paper", "-o", "raw", path], env=self.cups_env).stdout

        def reasons():
            return self.printer_attributes(uri, ["printer-state-reasons"])["printer-state-reasons"]

        def lpstat_alerts():
            out = run(["lpstat", "-l", "-p", "paper"], env=self.cups_env, check_status=False).stdout.decode()
            m = re.search(r"Alerts: *(.*)", out)
            return m.group(1) if m else ""

        started = time.monotonic()
        for job in range(1, 7):
            submit_job(job)
        # Seven lines fit on the roll: the paper ends in the middle of job 4.
        check(wait_for(lambda: "media-empty" in reasons(), 30, 0.05), "media-empty never shown: %s" % reasons())
        self.note("paper out part-way through job 4: printer-state-reasons %s after %.1fs" %
                  (reasons(), time.monotonic() - started))
        seen_lpstat = wait_for(lambda: "media-empty" in lpstat_alerts(), 15, 0.1)
        self.note("lpstat shows: %s" % (lpstat_alerts() or "(nothing)"))
        time.sleep(1.0)
        held = run(["lpstat", "-o", "paper"], env=self.cups_env, check_status=False).stdout.decode().count("paper-")
        check(held >= 2, "only %d job(s) wait while the paper is out" % held)
        check("media-empty" in reasons(), "the reason went away without a refill")

        vp["process"].stdin.write(b"refill\n")
        vp["process"].stdin.flush()
        check(wait_for(lambda: run(["lpstat", "-o", "paper"], env=self.cups_env,
                                   check_status=False).stdout.strip() == b"", 60, 0.2), "jobs still wait after the refill")
        check(wait_for(lambda: "media-empty" not in reasons(), 5, 0.1), "media-empty stays after the refill")
        got = sorted(self.printed_lines(vp))
        check(got == sorted(lines), "printed after the refill: %s" % got)
        self.note("after the refill: %d lines printed, each once" % len(got))

        # The paper runs out again at a moment the test knows, with two jobs queued.
        vp["process"].stdin.write(b"paper-end on\n")
        vp["process"].stdin.flush()
        out_at = time.monotonic()
        submit_job(7)
        check(wait_for(lambda: "media-empty" in reasons(), 5, 0.02), "media-empty not shown")
        ipp_latency = time.monotonic() - out_at
        lpstat_seen = wait_for(lambda: "media-empty" in lpstat_alerts(), 15, 0.05)
        lpstat_latency = time.monotonic() - out_at
        self.note("paper out: ipptool shows media-empty after %.2fs, lpstat after %.2fs" % (ipp_latency, lpstat_latency))
        check(ipp_latency <= 1.0, "media-empty took %.2fs to show" % ipp_latency)
        check(seen_lpstat and lpstat_seen, "lpstat never showed media-empty")
        vp["process"].stdin.write(b"refill\n")
        vp["process"].stdin.flush()
        check(wait_for(lambda: run(["lpstat", "-o", "paper"], env=self.cups_env,
                                   check_status=False).stdout.strip() == b"", 30, 0.2), "job 7 waits after the refill")
        got = self.printed_lines(vp)
        check(sorted(got) == sorted(lines + ["JOB 07 LINE 1", "JOB 07 LINE 2"]), "printed: %s" % got)

    def test_silent_printer(self):
        """A printer that takes the bytes and never answers, and one that does not even take the
        connection: each job waits (processing, the reasons or the state saying why), is not lost,
        and prints once when the printer is back."""
        silent = self.start_virtual_printer("silent-printer", "--silent")
        uri = self.add_printer("silent", silent["port"])
        document = os.path.join(self.work, "silent.bin")
        with open(document, "wb") as f:
            f.write(b"\x1b@NOBODY ANSWERS\n")
        job = self.submit(uri, document, "application/vnd.zolt-receipt")
        reasons = wait_for(lambda: "offline" in self.printer_attributes(uri, ["printer-state-reasons"])
                           ["printer-state-reasons"], 10, 0.2)
        check(reasons, "the silent printer is not reported off line")
        time.sleep(1.0)
        state = self.job_state(uri, job)
        self.note("silent printer: job %d is %s, printer-state-reasons %s" %
                  (job, state, self.printer_attributes(uri, ["printer-state-reasons"])["printer-state-reasons"]))
        check(state in ("pending", "processing"), "the job of a printer that does not answer is %s" % state)
        silent["process"].stdin.write(b"silent off\n")
        silent["process"].stdin.flush()
        check(wait_for(lambda: self.job_state(uri, job) == "completed", 15, 0.2),
              "the job did not complete once the printer answered: %s" % self.job_state(uri, job))
        check(self.printed_lines(silent).count("NOBODY ANSWERS") == 1, "printed: %s" % self.printed_lines(silent))

        port = free_port()
        later_uri = self.add_printer("unreachable", port)
        with open(document, "wb") as f:
            f.write(b"\x1b@THE PRINTER CAME BACK\n")
        job = self.submit(later_uri, document, "application/vnd.zolt-receipt")
        time.sleep(1.5)
        state = self.job_state(later_uri, job)
        printer_state = self.printer_attributes(later_uri, ["printer-state"])["printer-state"]
        self.note("unreachable printer: job %d is %s, printer-state %s" % (job, state, printer_state))
        check(state in ("pending", "processing"), "the job of an unreachable printer is %s" % state)
        started = time.monotonic()
        back = self.start_virtual_printer("returning-printer", port=port)
        check(wait_for(lambda: self.job_state(later_uri, job) == "completed", 20, 0.2),
              "the job did not print when the printer came back: %s" % self.job_state(later_uri, job))
        self.note("printed %.1fs after the printer came back (PAPPL retries every 5 s)" % (time.monotonic() - started))
        check(self.printed_lines(back).count("THE PRINTER CAME BACK") == 1, "printed: %s" % self.printed_lines(back))

    def test_hostile_documents(self):
        folder = os.path.join(self.work, "hostile")
        os.makedirs(folder, exist_ok=True)
        documents = []

        def pwg(name, header, rows, cut_short_at=None):
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(b"RaS2" + header + rows)
            documents.append((name, path, "image/pwg-raster", cut_short_at))

        # A client that goes away after 200 of the 400 rows its page header announced (PAPPL streams
        # raster: a client that stayed connected and sent no more would fail the same way, but only
        # when its connection timed out, a minute later).
        pwg("truncated.pwg", pwg_header(576, 400), pwg_white_rows(576, 400), cut_short_at=4 + 1796 + 200 * 6)
        pwg("huge.pwg", pwg_header(200000, 300000), pwg_white_rows(200000, 2))
        pwg("zero-size.pwg", pwg_header(0, 0), b"")
        pwg("short-rows.pwg", pwg_header(576, 10, bytes_per_line=3), b"")
        bomb = os.path.join(folder, "bomb.png")
        make_png_bomb(bomb, 60000)
        documents.append(("bomb.png", bomb, "image/png", None))

        self.wait_idle(self.printer_uri)
        for name, path, kind, cut_short_at in documents:
            listing_before = self.listing(self.vp)
            receipts_before = self.receipts(self.vp)
            log_before = len(self.app_log_text())
            if cut_short_at is None:
                job = self.submit(self.printer_uri, path, kind)
            else:
                newest = self.newest_job(self.printer_uri)
                with open(path, "rb") as f:
                    print_cut_short(self.app_port, "/ipp/print/" + PRINTER, f.read(), cut_short_at, kind)
                job = wait_for(lambda: self.newest_job(self.printer_uri) > newest and
                               self.newest_job(self.printer_uri), 10, 0.1)
                check(job, "%s: no job was made" % name)
            state = wait_for(lambda: self.job_state(self.printer_uri, job) in ("aborted", "canceled", "completed")
                             and self.job_state(self.printer_uri, job), 20, 0.1)
            check(state == "aborted", "%s: the job ended %r, not aborted" % (name, state))
            log = self.app_log_text()[log_before:]
            errors = [line for line in log.splitlines() if line.startswith("E ") and "[Job %d]" % job in line]
            check(errors, "%s: no error in the log for job %d" % (name, job))
            self.note("%s: aborted: %s" % (name, errors[0].split("] ", 2)[-1][:120]))
            added = self.listing(self.vp)[len(listing_before):]
            commands = [line for line in added.splitlines()
                        if line.strip() and not line.startswith("#") and "DLE EOT" not in line]
            check(not commands, "%s: commands reached the printer: %s" % (name, commands[:3]))
            check(self.receipts(self.vp) == receipts_before, "%s: a receipt was drawn" % name)

    # -- running --

    def note(self, text):
        print("    " + text, flush=True)

    def step(self, name, function):
        started = time.monotonic()
        try:
            function()
            self.results.append((name, "passed"))
            print("PASS %s (%.1fs)" % (name, time.monotonic() - started), flush=True)
        except Skipped as reason:
            self.results.append((name, "skipped"))
            print("SKIP %s: %s" % (name, reason), flush=True)
        except Failure as failure:
            self.results.append((name, "failed"))
            print("FAIL %s: %s" % (name, failure), flush=True)
        except Exception as error:  # a fault of the test itself counts as a failure
            self.results.append((name, "failed"))
            print("FAIL %s: %s: %s" % (name, type(error).__name__, error), flush=True)

    def run(self):
        started = time.monotonic()
        try:
            self.step("set-up", self.set_up)
            if self.results[-1][1] == "passed":
                for name, function in [
                    ("IPP conformance (ipp-1.1.test, ipp-2.0.test)", self.test_conformance),
                    ("PDF receipt through CUPS: dots, QR code, grey logo", self.test_pdf_receipt),
                    ("text file and PNG through CUPS", self.test_text_and_png),
                    ("four tills, ten jobs each, at once", self.test_four_tills),
                    ("jobs arriving together at an idle printer", self.test_jobs_at_once),
                    ("identify feeds the paper", self.test_identify),
                    ("paper runs out mid-queue", self.test_paper_out),
                    ("printers that do not answer", self.test_silent_printer),
                    ("hostile documents fail cleanly", self.test_hostile_documents),
                ]:
                    if self.args.only in name:
                        self.step(name, function)
        finally:
            self.processes.stop_all()
            self.keep_cups_logs()
        self.check_sanitizer_reports()
        passed = sum(1 for _, r in self.results if r == "passed")
        failed = sum(1 for _, r in self.results if r == "failed")
        skipped = sum(1 for _, r in self.results if r == "skipped")
        print("printer application end to end in %.1fs; logs in %s" % (time.monotonic() - started, self.logs))
        print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
        return 1 if failed else 0

    def set_up(self):
        self.vp = self.start_virtual_printer("virtual-printer")
        self.start_application()
        self.printer_uri = self.add_printer(PRINTER, self.vp["port"])
        self.start_cups()
        self.add_cups_queue(self.printer_uri)

    def keep_cups_logs(self):
        if getattr(self, "cups", None):
            shutil.copytree(os.path.join(self.cups, "log"), os.path.join(self.logs, "cups"), dirs_exist_ok=True)
            shutil.rmtree(self.cups, ignore_errors=True)

    def check_sanitizer_reports(self):
        for name in os.listdir(self.logs):
            path = os.path.join(self.logs, name)
            if os.path.isfile(path) and "ERROR: AddressSanitizer" in open(path, errors="replace").read():
                self.results.append(("sanitizer report in " + name, "failed"))
                print("FAIL sanitizer report in %s" % path)


class Skipped(Exception):
    pass


def missing_programs(args):
    if not args.app or not os.path.exists(args.app):
        return "zolt-printer-app was not built (PAPPL missing: install libpappl-dev)"
    for program in ("cupsd", "lpadmin", "lp", "lpstat", "ipptool"):
        if shutil.which(program) is None and not os.path.exists("/usr/sbin/" + program):
            return "%s is missing (install cups and cups-ipp-utils)" % program
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", default="", help="the zolt-printer-app program")
    parser.add_argument("--vprinter", required=True, help="the zolt-vprinter program")
    parser.add_argument("--work", required=True, help="folder for state, pictures and logs (emptied first)")
    parser.add_argument("--rounds", type=int, default=10, help="rounds of jobs sent together to an idle printer")
    parser.add_argument("--only", default="", help="run only the steps whose name contains this (after set-up)")
    args = parser.parse_args()
    reason = missing_programs(args)
    if reason:
        print("SKIP printer application end to end: " + reason)
        return SKIP
    os.environ["PATH"] = os.environ.get("PATH", "") + ":/usr/sbin"
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(os.path.join(args.work, "logs"))
    test = EndToEnd(args)

    def stop(signum, frame):
        test.processes.stop_all()
        sys.exit(128 + signum)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    return test.run()


if __name__ == "__main__":
    sys.exit(main())
