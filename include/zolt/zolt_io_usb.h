/* The printer-class USB printers present (interface class 7), found through libusb: for device
 * discovery, and for choosing the port description to open one.
 *
 *   zolt_usb_printer found[8];
 *   uint32_t count = 0;
 *   if (zolt_io_usb_printers(found, 8, &count) == 0)
 *     for (uint32_t i = 0; i < count && i < 8; ++i) printf("%s  %s\n", found[i].port, found[i].product);
 *
 * The port description opens the device through the usb://VVVV:PPPP kind: by its serial number
 * when it has one that a description can carry (no '+', '&' or '='), else by its ids alone, which
 * opens the first device with those ids. Strings a device does not give, or that cannot be read
 * (a device another user owns), are empty. */
#ifndef ZOLT_IO_USB_H
#define ZOLT_IO_USB_H

#include "zolt_export.h"

ZOLT_EXTERN_C_BEGIN

typedef struct zolt_usb_printer {
  uint16_t vendor_id;
  uint16_t product_id;
  uint8_t bus_number;
  uint8_t device_address;
  uint8_t interface_number; /* of the printer interface */
  uint8_t bidirectional;    /* 1: it has a bulk IN endpoint, so queries can be answered */
  char serial[128];         /* ASCII, "" when none */
  char manufacturer[128];
  char product[128];
  char port[160];           /* "usb://04b8:0e15?serial=X1Y2" */
} zolt_usb_printer;

/* Fills printers[0, min(capacity, found)) in the order libusb lists them and sets *count to the
 * number found, which may
 * exceed the capacity (call again with more room). printers may be NULL when capacity is 0.
 * 0, PRT_ERR_PARAM (-1) for a count of NULL, or libusb's failure as -1100 plus its code. */
ZOLT_API int32_t zolt_io_usb_printers(zolt_usb_printer *printers, uint32_t capacity, uint32_t *count) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
