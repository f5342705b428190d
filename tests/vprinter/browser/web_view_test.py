#!/usr/bin/env python3
"""The virtual printer's browser view in headless Chromium: the page loads, a receipt printed through
the library over loopback TCP appears within a second at its picture's size, "paper end" changes
what the printer answers, "refill" lets a held job finish, a diagnostic shows on its receipt, the
stored images show, and the printer's port serves while the page is open. Screenshots are saved to
the artefacts folder. Exit status 77 (skipped) where Chromium, its driver or Selenium is missing.

Usage: web_view_test.py ZOLT_VPRINTER ZOLT_PRINT ARTEFACTS_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

SKIP = 77


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.common.exceptions import StaleElementReferenceException
except ImportError:
    skip("python3-selenium is not installed (scripts/setup installs it)")

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    skip("chromium or chromium-driver is not installed (scripts/setup installs them)")

program, zolt_print, artefacts = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(artefacts, exist_ok=True)
failures = []
checked = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    checked.append(what)
    if not condition:
        failures.append(what)
    return condition


def wait_for(predicate, timeout, step=0.02):
    # The page redraws its controls as the printer's state changes: an element found a moment ago
    # may be gone by the time it is read, which is "not yet", not a failure.
    def attempt():
        try:
            return predicate()
        except StaleElementReferenceException:
            return None

    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = attempt()
        if value:
            return value
        time.sleep(step)
    return attempt()


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


class printer:
    """zolt-vprinter with the page on a free port."""

    def __init__(self):
        self.process = subprocess.Popen([program, "--port", "0", "--web", "0"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().split(":")[-1])
        self.web = self.process.stdout.readline().split()[1]
        threading.Thread(target=lambda: self.process.stdout.read(), daemon=True).start()

    def zolt_print(self, *arguments):
        run = subprocess.run([zolt_print, "--model", "K1001-A", "--port", "socket://127.0.0.1:%d" % self.port,
                              *arguments], capture_output=True, text=True, timeout=30)
        return run.stdout + run.stderr

    def fetch(self, path):
        with urllib.request.urlopen(self.web + path.lstrip("/"), timeout=5) as answer:
            return answer.read()

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=1200,900", "--user-data-dir=" + tempfile.mkdtemp(prefix="zolt-chromium-")):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def receipts(driver):
    return driver.find_elements(By.CSS_SELECTOR, "#receipts figure.receipt")


def shown(driver, image):
    return driver.execute_script("return arguments[0].complete && arguments[0].naturalWidth > 0", image)


def main():
    served = printer()
    driver = None
    try:
        driver = browser()
        driver.get(served.web)
        check(wait_for(lambda: driver.find_element(By.ID, "live").text == "live", 10), "the page loads and follows the printer")

        # A receipt printed through the library appears within a second of its cut, at its size.
        out = served.zolt_print("text", "Hello from the browser test", "--bold", "qr", "https://example.test/r/1", "cut")
        printed = time.monotonic()
        first = wait_for(lambda: [r for r in receipts(driver) if r.find_elements(By.TAG_NAME, "img") and
                                  shown(driver, r.find_element(By.TAG_NAME, "img"))], 5)
        took = time.monotonic() - printed
        check(bool(first) and took < 1.0, "the receipt appears within a second (%.3f s) %s" % (took, out.strip()))
        if first:
            image = first[0].find_element(By.TAG_NAME, "img")
            natural = driver.execute_script("return [arguments[0].naturalWidth, arguments[0].naturalHeight]", image)
            size = [image.size["width"], image.size["height"]]
            png = png_size(served.fetch("/receipts/%s.png" % first[0].get_attribute("data-id")))
            check(natural == list(png) and size == list(png), "the picture element is the PNG's size %s" % (png,))
        driver.save_screenshot(os.path.join(artefacts, "web-receipt.png"))

        # "paper end" changes what PrtCheckPrinterState gets at once.
        driver.find_element(By.CSS_SELECTOR, "button[data-switch='paper-end']").click()
        wait_for(lambda: driver.find_element(By.CSS_SELECTOR, "button[data-switch='paper-end']").get_attribute("aria-pressed") == "true", 5)
        check(served.zolt_print("status").strip() == "paper end", "after the click the library reads paper end")

        # A job sent while the paper is out is held; "refill" lets it finish.
        before = len(receipts(driver))
        served.zolt_print("text", "Held until the refill", "cut")
        time.sleep(0.5)
        check(len(receipts(driver)) == before, "nothing prints while the paper is out")
        driver.save_screenshot(os.path.join(artefacts, "web-paper-end.png"))
        driver.find_element(By.ID, "refill").click()
        check(wait_for(lambda: len(receipts(driver)) == before + 1, 5), "the refill lets the held job finish")
        check(served.zolt_print("status").strip() == "ready", "after the refill the library reads ready")

        # A diagnostic in a printed stream shows on its receipt.
        with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as raw:
            raw.write(bytes([0x1B, 0x61, 0x09]) + b"Bad alignment above\n" + bytes([0x1D, 0x56, 0x41, 0x00]))
        served.zolt_print("raw", raw.name)
        os.unlink(raw.name)
        newest = wait_for(lambda: receipts(driver)[0].find_elements(By.CSS_SELECTOR, ".diagnostics li"), 5)
        check(bool(newest) and "alignment 9 out of range" in newest[0].text, "the diagnostic shows on its receipt")

        # The stored images, shown as pictures.
        with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as raw:
            raw.write(bytes.fromhex("1D 28 4C 0F 00 30 43 30 41 42 01 10 00 02 00 31 FF 0F 00 F0"))
        served.zolt_print("raw", raw.name)
        os.unlink(raw.name)
        driver.find_element(By.ID, "images-refresh").click()
        # The list may be redrawn between finding a picture and reading it: both inside the wait.
        def stored_shown():
            stored = driver.find_elements(By.CSS_SELECTOR, "#images img")
            return bool(stored) and shown(driver, stored[0])

        check(wait_for(stored_shown, 5), "the NV graphic shows as a picture")

        # The listing, a click away.
        listing = receipts(driver)[0].find_element(By.CSS_SELECTOR, "details.listing")
        listing.find_element(By.TAG_NAME, "summary").click()
        check(wait_for(lambda: "ESC a" in listing.find_element(By.TAG_NAME, "pre").text, 5), "the listing opens on a click")
        driver.save_screenshot(os.path.join(artefacts, "web-page.png"))

        # The clear button empties the page; the printer's port still answers.
        driver.find_element(By.ID, "clear").click()
        check(wait_for(lambda: len(receipts(driver)) == 0, 5), "clear empties the receipts")
        check(served.zolt_print("version").strip() == "1.0.0", "the printer's TCP port serves while the page is open")
    finally:
        if driver is not None:
            driver.quit()
        served.stop()
    print("%d passed, %d failed" % (len(checked) - len(failures), len(failures)))
    return 1 if failures else 0


sys.exit(main())
