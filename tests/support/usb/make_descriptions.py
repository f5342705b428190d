#!/usr/bin/env python3
"""Writes the device descriptions (*.umockdev) of the emulated USB devices: the sysfs attributes
umockdev puts in its testbed, with the binary descriptors libusb reads. Run it after changing a
device below; the outputs are committed, so the tests do not need Python."""

import os

# Vendor 0x5A4C is ours for tests (no such vendor is registered).
VENDOR = 0x5A4C

# Interfaces: (class, subclass, protocol, endpoints); an endpoint is (address, max packet size),
# bulk, IN when the address has bit 7 set.
PRINTER = (7, 1, 2, [(0x01, 64), (0x82, 64)])
KEYPAD = (0xFF, 0, 0, [(0x83, 8)])  # a vendor-specific interface before the printer's

DEVICES = [
    # file, sysfs name, bus, device, product id, strings, interfaces
    ("printer", "1-3", 1, 5, 0x0001, ("Zolt Test", "Receipt 80", "SER0001"), [PRINTER]),
    ("twin_a", "1-4", 1, 6, 0x0002, ("Zolt Test", "Twin", "TWIN-A"), [PRINTER]),
    ("twin_b", "1-5", 1, 7, 0x0002, ("Zolt Test", "Twin", "TWIN-B"), [PRINTER]),
    ("composite", "1-6", 1, 8, 0x0003, ("Zolt Test", "Kiosk", "KIOSK9"), [KEYPAD, PRINTER]),
]


def le16(value):
    return [value & 0xFF, value >> 8]


def descriptors(product, interfaces):
    device = [18, 1] + le16(0x0200) + [0, 0, 0, 64] + le16(VENDOR) + le16(product) + le16(0x0100) + [1, 2, 3, 1]
    body = []
    for number, (cls, subclass, protocol, endpoints) in enumerate(interfaces):
        body += [9, 4, number, 0, len(endpoints), cls, subclass, protocol, 0]
        for address, size in endpoints:
            body += [7, 5, address, 2] + le16(size) + [0]
    config = [9, 2] + le16(9 + len(body)) + [len(interfaces), 1, 0, 0xC0, 50]
    return bytes(device + config + body)


def description(name, bus, devnum, product, strings, interfaces):
    path = "/devices/pci0000:00/0000:00:14.0/usb%d/%s" % (bus, name)
    manufacturer, product_name, serial = strings
    lines = [
        "P: " + path,
        "N: bus/usb/%03d/%03d" % (bus, devnum),
        "E: DEVNAME=/dev/bus/usb/%03d/%03d" % (bus, devnum),
        "E: DEVTYPE=usb_device",
        "E: DRIVER=usb",
        "E: PRODUCT=%x/%x/100" % (VENDOR, product),
        "E: BUSNUM=%03d" % bus,
        "E: DEVNUM=%03d" % devnum,
        "E: SUBSYSTEM=usb",
        "A: busnum=%d" % bus,
        "A: devnum=%d" % devnum,
        "A: idVendor=%04x" % VENDOR,
        "A: idProduct=%04x" % product,
        "A: bcdDevice=0100",
        "A: bConfigurationValue=1",
        "A: bNumConfigurations=1",
        "A: bNumInterfaces= %d" % len(interfaces),
        "A: speed=12",
        "A: manufacturer=" + manufacturer,
        "A: product=" + product_name,
        "A: serial=" + serial,
        "H: descriptors=" + descriptors(product, interfaces).hex(),
    ]
    return "\n".join(lines) + "\n"


# The kernel's printer-class device file of the first printer (usb:/dev/usb/lp0).
LP0 = """P: /devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/usbmisc/lp0
N: usb/lp0
E: DEVNAME=/dev/usb/lp0
E: SUBSYSTEM=usbmisc
E: MAJOR=180
E: MINOR=0
A: dev=180:0
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for file, name, bus, devnum, product, strings, interfaces in DEVICES:
        with open(os.path.join(here, file + ".umockdev"), "w") as out:
            out.write(description(name, bus, devnum, product, strings, interfaces))
    with open(os.path.join(here, "lp0.umockdev"), "w") as out:
        out.write(LP0)


if __name__ == "__main__":
    main()
