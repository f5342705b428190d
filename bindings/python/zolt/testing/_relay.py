"""A recording relay: listens on a free loopback port, passes every byte between each client and
the printer behind it, and keeps what each side sent."""

from __future__ import annotations

import selectors
import socket
import threading

_CHUNK = 65536


class _Side:
    def __init__(self, sock: socket.socket) -> None:
        sock.setblocking(False)
        self.sock = sock
        self.pending = bytearray()  # read from the other side, not yet written here
        self.read_done = False  # this side sent its end
        self.write_done = False  # the end was passed on to this side


class Connection:
    """One client's connection: ``sent`` by the client, ``answered`` by the printer."""

    def __init__(self, client: socket.socket, printer: socket.socket) -> None:
        self.client = _Side(client)
        self.printer = _Side(printer)
        self.sent = bytearray()
        self.answered = bytearray()
        self.finished = False

    def other(self, side: _Side) -> _Side:
        return self.printer if side is self.client else self.client

    def record(self, side: _Side) -> bytearray:
        return self.sent if side is self.client else self.answered


class Relay:
    """Runs in a thread of its own until stop()."""

    def __init__(self, printer_port: int) -> None:
        self._printer_port = printer_port
        self._listener = socket.create_server(("127.0.0.1", 0))
        self._listener.setblocking(False)
        self.port = self._listener.getsockname()[1]
        self._selector = selectors.DefaultSelector()
        self._selector.register(self._listener, selectors.EVENT_READ)
        self._wake_reader, self._wake_writer = socket.socketpair()
        self._selector.register(self._wake_reader, selectors.EVENT_READ)
        self._changed = threading.Condition()
        self._connections: list[Connection] = []
        self._sync_asked = 0  # rounds callers asked for, and rounds done
        self._sync_done = 0
        self._stopping = False
        self._thread = threading.Thread(target=self._run, name="zolt-relay", daemon=True)
        self._thread.start()

    # ---- what callers see -------------------------------------------------------------------

    def connections(self) -> list[Connection]:
        with self._changed:
            return list(self._connections)

    def wait_finished(self, timeout: float) -> bool:
        """Waits until every connection made so far (accepted or not) has ended on both sides."""
        with self._changed:
            self._sync_asked += 1
            asked = self._sync_asked
        self._wake_writer.send(b"s")
        with self._changed:
            return self._changed.wait_for(
                lambda: self._sync_done >= asked and all(c.finished for c in self._connections),
                timeout,
            )

    def stop(self) -> None:
        self._stopping = True
        self._wake_writer.send(b"x")
        self._thread.join(5)
        for connection in self._connections:
            for side in (connection.client, connection.printer):
                side.sock.close()
        self._listener.close()
        self._wake_reader.close()
        self._wake_writer.close()
        self._selector.close()

    # ---- the thread -------------------------------------------------------------------------

    def _run(self) -> None:
        while not self._stopping:
            for key, events in self._selector.select():
                if key.fileobj is self._listener:
                    self._accept()
                elif key.fileobj is self._wake_reader:
                    self._sync()
                else:
                    connection, side = key.data
                    self._serve(connection, side, events)

    def _sync(self) -> None:
        # A client that connected before asking has reached the backlog by now: take it in.
        self._wake_reader.recv(64)
        with self._changed:
            asked = self._sync_asked
        self._accept()
        with self._changed:
            self._sync_done = asked
            self._changed.notify_all()

    def _accept(self) -> None:
        while True:
            try:
                client, _ = self._listener.accept()
            except (BlockingIOError, InterruptedError):
                return
            self._relay(client)

    def _relay(self, client: socket.socket) -> None:
        printer = socket.create_connection(("127.0.0.1", self._printer_port))
        connection = Connection(client, printer)
        with self._changed:
            self._connections.append(connection)
        for side in (connection.client, connection.printer):
            self._selector.register(side.sock, selectors.EVENT_READ, (connection, side))

    def _serve(self, connection: Connection, side: _Side, events: int) -> None:
        other = connection.other(side)
        if events & selectors.EVENT_READ and not side.read_done:
            try:
                chunk = side.sock.recv(_CHUNK)
            except (BlockingIOError, InterruptedError):
                chunk = None
            except OSError:
                chunk = b""
            if chunk:
                with self._changed:
                    connection.record(side).extend(chunk)
                other.pending.extend(chunk)
            elif chunk is not None:
                side.read_done = True
        if events & selectors.EVENT_WRITE:
            self._write(side)
        self._write(other)
        self._pass_end(side, other)
        self._pass_end(other, side)
        self._update(connection)

    def _write(self, side: _Side) -> None:
        if not side.pending or side.write_done:
            return
        try:
            sent = side.sock.send(side.pending)
        except (BlockingIOError, InterruptedError):
            sent = 0
        except OSError:
            side.pending.clear()
            side.write_done = True
            return
        del side.pending[:sent]

    @staticmethod
    def _pass_end(source: _Side, target: _Side) -> None:
        if source.read_done and not target.pending and not target.write_done:
            target.write_done = True
            try:
                target.sock.shutdown(socket.SHUT_WR)
            except OSError:
                pass

    def _update(self, connection: Connection) -> None:
        sides = (connection.client, connection.printer)
        if all(side.write_done for side in sides):
            for side in sides:
                self._watch(side, 0)
                side.sock.close()
            with self._changed:
                connection.finished = True
                self._changed.notify_all()
            return
        for side in sides:
            wanted = (0 if side.read_done else selectors.EVENT_READ) | (
                selectors.EVENT_WRITE if side.pending else 0
            )
            self._watch(side, wanted, (connection, side))

    def _watch(self, side: _Side, events: int, data: object = None) -> None:
        try:
            key = self._selector.get_key(side.sock)
        except (KeyError, ValueError):
            key = None
        if key is None:
            if events:
                self._selector.register(side.sock, events, data)
        elif not events:
            self._selector.unregister(side.sock)
        elif key.events != events:
            self._selector.modify(side.sock, events, data)
