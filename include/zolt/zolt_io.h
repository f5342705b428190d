/* The IO port library: port objects for TCP, serial, USB, file and in-memory connections.
 *
 * A port is made from a description ("socket://192.168.1.20:9100", "serial:/dev/ttyUSB0?baud=115200",
 * "usb:/dev/usb/lp0", "usb://0483:5720", "file:/tmp/out.bin", "memory:name"), opened, used through
 * its operations and destroyed. Every operation returns 0 or a negative IO result code (-300 down). */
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
/* Releases the port, open or not (an open connection is dropped). A port of none is ignored. */
ZOLT_API int32_t zolt_io_port_destroy(zolt_io_port *port) ZOLT_NOEXCEPT;

ZOLT_EXTERN_C_END

#endif
