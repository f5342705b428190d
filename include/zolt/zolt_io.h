/* The IO port library: port objects for TCP, serial, USB, file, in-memory and null connections.
 *
 * A port is made from a description ("socket://192.168.1.20:9100", "serial:/dev/ttyUSB0?baud=115200",
 * "usb:/dev/usb/lp0", "usb://0483:5720", "file:/tmp/out.bin", "memory:name", "null:"), opened, used
 * through its operations and destroyed. Every operation returns 0 or a negative IO result code (-300 down)
 * with two exceptions: creation fails with PRT_ERR_NO_MEMORY (-9) when it cannot allocate, and the
 * memory port's own functions (zolt_io_memory.h) refuse a missing argument with PRT_ERR_PARAM (-1)
 * and report a lack of memory as -9 too.
 *
 * Descriptions are SCHEME:BODY?key=value+key=value (options may also be separated by '&'):
 *
 *   socket://HOST[:PORT]   raw TCP (also tcp://), port 9100 by default; an IPv6 address only in
 *                          brackets ("socket://[::1]:9100"); more than one colon otherwise is -301.
 *                          connect_timeout=MS bounds the connect (default 3000).
 *   serial:DEVICE          a terminal line in raw mode: baud= (default 9600), bits=5..8 (8),
 *                          parity=none|even|odd (none), stop=1|2 (1), flow=none|soft|hard|dtrdsr
 *                          (none; soft is XON/XOFF and takes those two bytes out of the stream).
 *   usb:/dev/...           the kernel's USB printer device file (any path under /dev/).
 *   usb://VVVV:PPPP        a USB printer by hexadecimal vendor and product id, through libusb;
 *                          serial=S picks one by its serial number.
 *   file:PATH              writes the stream into PATH (created or emptied on open); reads time out.
 *   memory:NAME            an in-memory port for tests (zolt_io_memory.h).
 *   null:                  takes every byte and drops it; reads time out (dry runs, benchmarks).
 *
 * Every kind takes timeout=MS, the longest wait of a read (default 1000; 0 checks once), and
 * write_timeout=MS, the longest time a write may make no progress (default 5000). Timeouts run on
 * the monotonic clock; signals neither shorten nor lengthen them.
 *
 * Creation refuses, with nothing opened: a malformed description, an unknown scheme or option, a
 * bad number or port (-301); a host or memory name over 255 bytes or a path over PATH_MAX (-302);
 * a baud rate without a termios speed (-351); an unknown flow control (-361); a usb: path outside
 * /dev/ (-371); no memory (-9). Operations report: a NULL port -308, not open -309, already
 * open -310, open failed -311, a device that is no terminal -312, write failed -321 (a vanished
 * peer; never SIGPIPE), write timeout -322, read failed -331 (also at once when the peer closed or
 * hung up), read timeout -332, network connection failed -352, USB device not found -372, busy
 * -373, libusb failures -1100 plus libusb's code (-1199 for its "other" error).
 *
 * A port is used by one thread at a time; different ports are independent. */
#ifndef ZOLT_IO_H
#define ZOLT_IO_H

#include "zolt_export.h"

ZOLT_EXTERN_C_BEGIN

typedef struct zolt_io_port zolt_io_port;

/* The operations of one port kind. Each takes the port first; `reserved` is always passed as 0. */
typedef struct zolt_io_methods {
  /* Connects or opens the device. 0: open; otherwise an IO result code and the port stays closed. */
  int32_t (*open)(zolt_io_port *port);
  /* Releases the connection; the port counts as closed afterwards whatever is returned. */
  int32_t (*close)(zolt_io_port *port);
  /* Sends all `count` bytes or fails; 0 means every byte went out. Blocks at most the write timeout. */
  int32_t (*write)(zolt_io_port *port, const uint8_t *data, uint32_t reserved, uint32_t count,
                   uint32_t *written);
  /* Waits up to the read timeout for at least one byte; 0 with *got > 0, or -332 when nothing came. */
  int32_t (*read)(zolt_io_port *port, uint8_t *buffer, uint32_t reserved, uint32_t size, uint32_t *got);
  /* Returns at once: 0 with *got possibly 0 while nothing has arrived; otherwise an IO result code. */
  int32_t (*read_nowait)(zolt_io_port *port, uint8_t *buffer, uint32_t reserved, uint32_t size,
                         uint32_t *got);
} zolt_io_methods;

struct zolt_io_port {
  const zolt_io_methods *methods; /* the kind's operations */
  void *state;                    /* the kind's own data, owned by the port */
};

/* Makes a closed port from a description. 0 and *out set, or an IO result code and *out untouched. */
ZOLT_API int32_t zolt_io_port_creator(zolt_io_port **out, const char *description) ZOLT_NOEXCEPT;
/* Releases the port, open or not (an open connection is dropped). A NULL port is ignored. */
ZOLT_API int32_t zolt_io_port_destroy(zolt_io_port *port) ZOLT_NOEXCEPT;

/* Like the port's read, but waits up to `timeout_ms` (0: looks once) instead of the port's read
 * timeout: 0 with *got > 0, PRT_ERR_IO_READ_TIMEOUT when nothing came, or an IO result code.
 * PRT_ERR_IO_INVALID_HANDLE for a NULL port or one not made by this library. */
ZOLT_API int32_t zolt_io_port_read_within(zolt_io_port *port, uint8_t *buffer, uint32_t size, uint32_t *got,
                                          uint32_t timeout_ms) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
