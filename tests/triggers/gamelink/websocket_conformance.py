#!/usr/bin/env python3
"""RFC 6455 conformance of the Game Link server, checked byte by byte from raw sockets.

Starts `virel run --virtual-clock` with the Game Link on a free loopback port and runs every case of
the tables below against it, each on connections of its own and several at once. A case names the
RFC 6455 section it checks and the behaviour that section requires; where Game Link deliberately
answers in its own way (its message size limit, its admission of origins and paths, its replies)
the case says so and checks that. Every frame the server sends is also checked against the framing
rules a server must follow (RFC 6455 5.1, 5.2, 5.5).

Prints each failed case with what was seen, then the held and failed counts; exits 1 when a case
failed, the server could not be started, or the app reported a sanitizer error or a bad exit.

Usage: websocket_conformance.py VIREL_BINARY [SUBSTRING]   (SUBSTRING picks cases by name)
"""
import base64
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
MASK = b"\x37\xfa\x21\x3d"
REPLY_WAIT = 4.0  # the app answers on its frame loop; a loaded sanitizer build can be slow
QUIET_WAIT = 0.4  # how long "nothing arrives" is watched
END_WAIT = 4.0  # for the server to close the TCP connection
IDLE_LIMIT = 20.0  # Game Link's receive time-out (receiveTimeoutMs)
CLOSE_TIMEOUT = 5.0  # Game Link's send time-out, which also bounds a close handshake (sendTimeoutMs)
MAX_MESSAGE = 65535  # Game Link's largest message (maxMessageSize)
MAX_CONNECTIONS = 64  # Game Link's open connections at once (MaxConnections)
MAX_HANDSHAKE = 5000  # Game Link's largest opening handshake (handshakeMaxSize)

OP_CONT, OP_TEXT, OP_BINARY, OP_CLOSE, OP_PING, OP_PONG = 0x0, 0x1, 0x2, 0x8, 0x9, 0xA
KNOWN_OPCODES = {OP_CONT, OP_TEXT, OP_BINARY, OP_CLOSE, OP_PING, OP_PONG}
# Codes an endpoint may put in a close frame (RFC 6455 7.4.1, 7.4.2): never 1004-1006, 1015,
# nor anything outside 1000-4999.
SENDABLE_CLOSE_CODES = set(range(1000, 1004)) | set(range(1007, 1015)) | set(range(3000, 5000))


class Failure(Exception):
    pass


# --- Frames --------------------------------------------------------------------------------------

def frame(opcode, payload=b"", fin=True, rsv=0, mask=MASK, length_bytes=None, claimed=None):
    """A client frame. length_bytes forces the 16- (2) or 64-bit (8) length form; claimed puts a
    different length in the header than the payload carries."""
    if isinstance(payload, str):
        payload = payload.encode("utf-8")
    n = len(payload) if claimed is None else claimed
    head = bytes([(0x80 if fin else 0) | (rsv << 4) | opcode])
    bit = 0x80 if mask is not None else 0
    form = length_bytes or (0 if n < 126 else 2 if n < 65536 else 8)
    if form == 0:
        head += bytes([bit | n])
    elif form == 2:
        head += bytes([bit | 126]) + struct.pack("!H", n)
    else:
        head += bytes([bit | 127]) + struct.pack("!Q", n)
    if mask is None:
        return head + payload
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def text(payload, **kw):
    return frame(OP_TEXT, payload, **kw)


def binary(payload, **kw):
    return frame(OP_BINARY, payload, **kw)


def cont(payload, **kw):
    return frame(OP_CONT, payload, **kw)


def ping(payload=b"", **kw):
    return frame(OP_PING, payload, **kw)


def pong(payload=b"", **kw):
    return frame(OP_PONG, payload, **kw)


def close(code=None, reason=b"", **kw):
    payload = b"" if code is None else struct.pack("!H", code) + reason
    return frame(OP_CLOSE, payload, **kw)


def fragments(opcode, data, sizes):
    """data cut into frames of the given sizes (the rest goes in the last)."""
    out, at = [], 0
    for i, size in enumerate(list(sizes) + [None]):
        piece = data[at:] if size is None else data[at:at + size]
        at += len(piece)
        out.append(frame(opcode if i == 0 else OP_CONT, piece, fin=size is None))
    return out


# --- Messages the Game Link answers ---------------------------------------------------------------

def hello(i, pad=0):
    """A typed hello; Game Link answers "hello.ok" with the same id. pad adds trailing spaces."""
    return b'{"type":"hello","id":%d}' % i + b" " * pad


def hello_of_size(i, size):
    return hello(i, size - len(hello(i)))


def typed(kind, i):
    """A request of an unknown type: Game Link names the type in its typed error, so what it read
    can be compared with what was sent."""
    if isinstance(kind, str):
        kind = kind.encode("utf-8")
    return b'{"type":"' + kind + b'","id":%d}' % i


def unsupported(kind):
    return "Unsupported message type '%s'." % kind


# --- A raw peer ---------------------------------------------------------------------------------

class Frame:
    def __init__(self, fin, rsv, opcode, masked, payload, minimal):
        self.fin, self.rsv, self.opcode, self.masked, self.payload, self.minimal = fin, rsv, opcode, masked, payload, minimal

    def close_code(self):
        return struct.unpack("!H", self.payload[:2])[0] if len(self.payload) >= 2 else None

    def __repr__(self):
        body = self.payload if len(self.payload) <= 80 else self.payload[:80] + b"..."
        return "Frame(op=%x fin=%d rsv=%d %r)" % (self.opcode, self.fin, self.rsv, body)


class Peer:
    def __init__(self, port, rcvbuf=None):
        self.port = port
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if rcvbuf:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
        self.sock.settimeout(REPLY_WAIT)
        self.sock.connect(("127.0.0.1", port))
        self.buf = b""
        self.eof = False
        self.reset = False
        self.got_close = False
        self.sent_close = False
        self.violations = []

    def send(self, data):
        if isinstance(data, (list, tuple)):
            data = b"".join(data)
        try:
            self.sock.sendall(data)
        except OSError as e:  # the server may already have failed the connection
            self.reset = True
            self.send_error = e

    def _fill(self, deadline):
        if self.eof:
            return False
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        self.sock.settimeout(left)
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            return False
        except ConnectionResetError:
            self.eof = self.reset = True
            return False
        if not data:
            self.eof = True
            return False
        self.buf += data
        return True

    def _take(self, n, deadline):
        while len(self.buf) < n:
            if not self._fill(deadline):
                return None
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def handshake_raw(self, request, timeout=REPLY_WAIT):
        """Sends request bytes; returns (status, headers, raw head) or (None, {}, what came)."""
        self.send(request)
        deadline = time.monotonic() + timeout
        while b"\r\n\r\n" not in self.buf:
            if not self._fill(deadline):
                return None, {}, self.buf
        head, self.buf = self.buf.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        match = re.match(r"HTTP/1\.1 (\d{3}) ", lines[0] + " ")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers.setdefault(name.strip().lower(), []).append(value.strip())
        return (int(match.group(1)) if match else None), headers, head

    def open(self, path="/", headers=None, key=None):
        key = key or base64.b64encode(os.urandom(16)).decode()
        status, got, head = self.handshake_raw(request(path=path, headers=headers, key=key))
        if status != 101:
            raise Failure("handshake answered %r: %r" % (status, head[:200]))
        expected = base64.b64encode(hashlib.sha1(key.encode() + GUID).digest()).decode()
        if got.get("sec-websocket-accept") != [expected]:
            raise Failure("Sec-WebSocket-Accept %r, expected %r" % (got.get("sec-websocket-accept"), expected))
        return self

    def read_frame(self, timeout):
        """The next server frame, or None when none came in time or the connection ended."""
        deadline = time.monotonic() + timeout
        head = self._take(2, deadline)
        if head is None:
            return None
        fin, rsv, opcode = head[0] >> 7, (head[0] >> 4) & 7, head[0] & 0xF
        masked, n = head[1] >> 7, head[1] & 0x7F
        minimal = True
        if n in (126, 127):  # a 16- or 64-bit length follows
            form, smallest = ("!H", 126) if n == 126 else ("!Q", 65536)
            ext = self._take(struct.calcsize(form), deadline)
            if ext is None:
                return None
            n = struct.unpack(form, ext)[0]
            minimal = n >= smallest
        key = self._take(4, deadline) if masked else None
        payload = self._take(n, deadline) if n else b""
        if payload is None:
            return None
        if key:
            payload = bytes(b ^ key[i % 4] for i, b in enumerate(payload))
        f = Frame(fin, rsv, opcode, masked, payload, minimal)
        self._police(f)
        return f

    # What RFC 6455 asks of every frame a server sends.
    def _police(self, f):
        def bad(why):
            self.violations.append("%s: %r" % (why, f))
        if self.got_close:
            bad("a frame after the server's close frame (5.5.1)")
        if f.masked:
            bad("a masked server frame (5.1)")
        if f.rsv:
            bad("reserved bits set with no extension negotiated (5.2)")
        if f.opcode not in KNOWN_OPCODES:
            bad("a reserved opcode (5.2)")
        if not f.minimal:
            bad("a length not in its minimal form (5.2)")
        if f.opcode >= 0x8 and (not f.fin or len(f.payload) > 125):
            bad("a fragmented or over-long control frame (5.5)")
        if f.opcode in (OP_TEXT, OP_CONT) or (f.opcode == OP_BINARY and not f.fin):
            bad("Game Link sends every message as one binary frame")
        if f.opcode == OP_CLOSE:
            self.got_close = True
            if len(f.payload) == 1:
                bad("a close payload of one byte (5.5.1)")
            code = f.close_code()
            if code is not None and code not in SENDABLE_CLOSE_CODES:
                bad("close code %d may not be sent (7.4)" % code)
            try:
                f.payload[2:].decode("utf-8")
            except UnicodeDecodeError:
                bad("a close reason that is not UTF-8 (5.5.1)")

    def next_message(self, timeout=REPLY_WAIT, answer_pings=True):
        """The next data frame or close frame; pings are answered, pongs skipped."""
        deadline = time.monotonic() + timeout
        while True:
            f = self.read_frame(max(0.0, deadline - time.monotonic()))
            if f is None or f.opcode in (OP_BINARY, OP_TEXT, OP_CLOSE, OP_CONT):
                return f
            if f.opcode == OP_PING and answer_pings:
                self.send(pong(f.payload))

    def reply(self, timeout=REPLY_WAIT):
        f = self.next_message(timeout)
        if f is None:
            raise Failure("no reply (%s)" % self.state())
        if f.opcode != OP_BINARY:
            raise Failure("expected a binary reply, got %r" % f)
        try:
            return json.loads(f.payload.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as e:
            raise Failure("a reply that is not UTF-8 JSON (%s): %r" % (e, f.payload[:120]))

    def state(self):
        return "connection reset" if self.reset else "connection closed" if self.eof else "timed out"

    def wait_eof(self, timeout=END_WAIT):
        deadline = time.monotonic() + timeout
        while not self.eof:
            f = self.read_frame(max(0.0, deadline - time.monotonic()))
            if f is None and not self.eof:
                return False
            if f is not None and f.opcode == OP_PING and not self.got_close:
                self.send(pong(f.payload))
        return True

    def abort(self):
        """Ends the connection with a TCP reset."""
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.sock.close()

    def shut(self):
        try:
            self.sock.close()
        except OSError:
            pass


def request(path="/", headers=None, key=None, method="GET", version="HTTP/1.1", body=b""):
    """An opening handshake (RFC 6455 4.1). headers: (name, value) pairs; a value of None drops
    the default header of that name."""
    fields = [("Host", "127.0.0.1"), ("Upgrade", "websocket"), ("Connection", "Upgrade"),
              ("Sec-WebSocket-Key", key or base64.b64encode(os.urandom(16)).decode()),
              ("Sec-WebSocket-Version", "13")]
    for name, value in headers or []:
        if name.startswith("+"):  # added beside a default of that name
            fields.append((name[1:], value))
            continue
        fields = [(n, v) for n, v in fields if n.lower() != name.lower()]
        if value is not None:
            fields.append((name, value))
    head = "%s %s %s\r\n" % (method, path, version) + "".join("%s: %s\r\n" % f for f in fields) + "\r\n"
    return head.encode("latin-1") + body


# --- Steps of a case ------------------------------------------------------------------------------
# A case is a list of steps run on one connection opened with the default handshake. Unless a step
# ends the connection, the runner then checks the connection still works (a hello is answered) and
# closes it with 1000, which the server must answer and follow by closing TCP (RFC 6455 7.1.1).

class Send:
    def __init__(self, *frames, pace=None):
        self.frames, self.pace = frames, pace

    def run(self, ctx):
        for f in self.frames:
            if self.pace is None:
                ctx.peer.send(f)
            else:
                for i in range(len(f)):
                    ctx.peer.send(f[i:i + 1])
                    time.sleep(self.pace)
        if any(f[:1] and f[0] & 0xF == OP_CLOSE for f in self.frames if isinstance(f, bytes)):
            ctx.peer.sent_close = True


class Reply:
    """A binary JSON reply with this id (and, when given, this error text)."""

    def __init__(self, i, error=None, kind=None):
        self.i, self.error, self.kind = i, error, kind

    def run(self, ctx):
        got = ctx.peer.reply()
        if got.get("id") != self.i:
            raise Failure("reply for id %r, expected id %r: %r" % (got.get("id"), self.i, got))
        if self.error is not None and got.get("error") != self.error:
            raise Failure("reply error %r, expected %r" % (got.get("error"), self.error))
        if self.kind is not None and got.get("type") != self.kind:
            raise Failure("reply type %r, expected %r" % (got.get("type"), self.kind))


class LegacyReply:
    """A legacy reply (no id) carrying this error text."""

    def __init__(self, error):
        self.error = error

    def run(self, ctx):
        got = ctx.peer.reply()
        if got.get("ok") is not False or got.get("error") != self.error:
            raise Failure("expected the legacy error %r, got %r" % (self.error, got))


class Pong:
    def __init__(self, payload):
        self.payload = payload

    def run(self, ctx):
        deadline = time.monotonic() + REPLY_WAIT
        while True:
            f = ctx.peer.read_frame(max(0.0, deadline - time.monotonic()))
            if f is None:
                raise Failure("no pong (%s)" % ctx.peer.state())
            if f.opcode == OP_PONG:
                if f.payload != self.payload:
                    raise Failure("pong carries %r, expected %r" % (f.payload[:40], self.payload[:40]))
                return
            if f.opcode != OP_PING:
                raise Failure("expected a pong, got %r" % f)


class Quiet:
    """Nothing but pings and pongs arrives for a while, and the connection stays up."""

    def __init__(self, seconds=QUIET_WAIT):
        self.seconds = seconds

    def run(self, ctx):
        f = ctx.peer.next_message(self.seconds)
        if f is not None:
            raise Failure("expected nothing, got %r" % f)
        if ctx.peer.eof:
            raise Failure("the connection ended (%s)" % ctx.peer.state())


class Closed:
    """The server sends a close frame with one of these codes (None: no code) and nothing before
    it, then closes TCP; the peer answers the close unless it sent one first."""

    def __init__(self, *codes):
        self.codes = codes

    def run(self, ctx):
        check_close(ctx, ctx.peer.next_message(END_WAIT), self.codes)


def check_close(ctx, f, codes):
    if f is None or f.opcode != OP_CLOSE:
        raise Failure("expected a close frame with %s, got %s" % (codes, f or ctx.peer.state()))
    if f.close_code() not in codes:
        raise Failure("close code %r (reason %r), expected one of %s" % (f.close_code(), f.payload[2:], codes))
    if not ctx.peer.sent_close:
        ctx.peer.send(close(f.close_code()))
        ctx.peer.sent_close = True
    if not ctx.peer.wait_eof():
        raise Failure("the server kept TCP open after the close handshake (7.1.1)")
    ctx.ended = True


class Dropped:
    """The server ends the connection within the time, with or without a close frame."""

    def __init__(self, within=END_WAIT):
        self.within = within

    def run(self, ctx):
        deadline = time.monotonic() + self.within
        while not ctx.peer.eof:
            f = ctx.peer.read_frame(max(0.0, deadline - time.monotonic()))
            if f is None and not ctx.peer.eof:
                raise Failure("still open after %.1f s" % self.within)
            if f is not None and f.opcode in (OP_BINARY, OP_TEXT):
                raise Failure("expected the connection to end, got %r" % f)
        ctx.ended = True


class Call:
    """A step written as a function of the context, for what the table cannot say."""

    def __init__(self, fn):
        self.fn = fn

    def run(self, ctx):
        self.fn(ctx)


class Context:
    def __init__(self, port, held_elsewhere):
        self.port, self.peer, self.ended, self.others = port, None, False, []
        self.free_slots = MAX_CONNECTIONS - held_elsewhere  # for the exclusive cases

    def new_peer(self, **kw):
        p = Peer(self.port, **kw)
        self.others.append(p)
        return p


def still_served(ctx):
    """A fresh client is answered: the server survived what the case did."""
    p = ctx.new_peer().open()
    p.send(text(hello(77)))
    got = p.reply()
    if got.get("id") != 77:
        raise Failure("a fresh client got %r" % got)
    p.send(close(1000))
    p.sent_close = True
    p.next_message(END_WAIT)
    p.shut()


class Case:
    def __init__(self, category, section, requires, steps, handshake=True, exclusive=False, idle=False, rcvbuf=None):
        """exclusive: counts the server's connections, so runs beside idle cases only; idle: waits
        for the receive time-out on its one connection."""
        self.category, self.section, self.requires, self.steps = category, section, requires, steps
        self.handshake, self.exclusive, self.idle, self.rcvbuf = handshake, exclusive, idle, rcvbuf
        self.name = "%s: %s" % (category, requires)

    def run(self, port, held_elsewhere=0):
        ctx = Context(port, held_elsewhere)
        try:
            ctx.peer = Peer(port, rcvbuf=self.rcvbuf)
            if self.handshake:
                ctx.peer.open()
            for step in self.steps:
                step.run(ctx)
            if self.handshake and not ctx.ended:
                ctx.peer.send(text(hello(9999)))
                Reply(9999).run(ctx)
                ctx.peer.send(close(1000))
                ctx.peer.sent_close = True
                Closed(1000).run(ctx)
            violations = [v for p in [ctx.peer] + ctx.others for v in p.violations]
            if violations:
                raise Failure("; ".join(violations))
            return None
        except Failure as e:
            return str(e)
        except OSError as e:
            return "socket error: %r" % e
        except Exception as e:  # a reply of a shape the case did not expect, say
            return "%s: %s" % (type(e).__name__, e)
        finally:
            if ctx.peer:
                ctx.peer.shut()
            for p in ctx.others:
                p.shut()


# --- The cases ------------------------------------------------------------------------------------

CASES = []


def case(category, section, requires, *steps, **kw):
    CASES.append(Case(category, section, requires, list(steps), **kw))


def status_is(expected, req, headers_check=None):
    """The handshake is answered with this status (a set: any of them) and, unless 101, closed."""
    def run(ctx):
        status, headers, head = ctx.peer.handshake_raw(req)
        wanted = expected if isinstance(expected, (set, frozenset)) else {expected}
        if status not in wanted:
            raise Failure("answered %r, expected %s: %r" % (status, sorted(wanted), head[:160]))
        if headers_check:
            headers_check(headers)
        if status != 101 and not ctx.peer.wait_eof():
            raise Failure("a refused handshake left the connection open")
        ctx.ended = status != 101
    return Call(run)


def open_with(path="/", headers=None):
    return Call(lambda ctx: ctx.peer.open(path=path, headers=headers))


CLIENT_ERROR = set(range(400, 500))

# Opening handshake (RFC 6455 4.2.1, 4.2.2, 4.4; 10.2 for Game Link's admission).
HANDSHAKES = [
    ("4.2.1", "header names and the Upgrade value are matched ignoring case",
     101, [("Upgrade", None), ("Connection", None), ("uPgRaDe", "WebSocket"), ("CONNECTION", "upgrade")]),
    ("4.2.1", "Connection may list Upgrade among other tokens",
     101, [("Connection", "keep-alive, Upgrade")]),
    ("4.2.1", "a handshake without Upgrade is refused with a 4xx", CLIENT_ERROR, [("Upgrade", None)]),
    ("4.2.1", "an Upgrade to another protocol is refused with a 4xx", CLIENT_ERROR, [("Upgrade", "h2c")]),
    ("4.2.1", "a handshake without Connection is refused with a 4xx", CLIENT_ERROR, [("Connection", None)]),
    ("4.2.1", "Connection without the Upgrade token is refused with a 4xx",
     CLIENT_ERROR, [("Connection", "keep-alive")]),
    ("4.2.1", "a handshake without Sec-WebSocket-Key is refused with a 4xx",
     CLIENT_ERROR, [("Sec-WebSocket-Key", None)]),
    ("4.2.1", "a key of 15 bytes is refused with a 4xx", CLIENT_ERROR,
     [("Sec-WebSocket-Key", base64.b64encode(b"x" * 15).decode())]),
    ("4.2.1", "a key of 17 bytes is refused with a 4xx", CLIENT_ERROR,
     [("Sec-WebSocket-Key", base64.b64encode(b"x" * 17).decode())]),
    ("4.2.1", "a key that is not base64 is refused with a 4xx", CLIENT_ERROR,
     [("Sec-WebSocket-Key", "not*base64*at*all*!!")]),
    ("4.2.1", "a handshake without Sec-WebSocket-Version is refused with a 4xx",
     CLIENT_ERROR, [("Sec-WebSocket-Version", None)]),
    ("4.2.1", "a handshake without Host is refused with a 4xx", CLIENT_ERROR, [("Host", None)]),
    ("10.2", "Game Link: a Host that is not loopback is refused 403 (DNS rebinding)",
     403, [("Host", "games.example:8080")]),
    ("10.2", "Game Link: a second Host is refused 403", 403, [("+Host", "127.0.0.1")]),
    ("10.2", "Game Link: a browser page of another origin is refused 403",
     403, [("Origin", "http://games.example")]),
    ("10.2", "Game Link: a second Origin is refused 403",
     403, [("Origin", "http://127.0.0.1"), ("+Origin", "http://games.example")]),
    ("10.2", "Game Link: a page on a loopback origin is let in", 101, [("Origin", "http://localhost:3000")]),
    ("4.2.1", "Game Link: a NUL in a header value is answered 400", 400, [("X-Note", "a\x00b")]),
]
for section, requires, expected, headers in HANDSHAKES:
    case("handshake", section, requires, status_is(expected, request(headers=headers)), handshake=False)
case("handshake", "4.2.1", "Game Link: a header line without a colon is answered 400",
     status_is(400, request().replace(b"\r\n\r\n", b"\r\nno colon on this line\r\n\r\n")), handshake=False)


def check_version_header(headers):
    if "13" not in ",".join(headers.get("sec-websocket-version", [])):
        raise Failure("426 without Sec-WebSocket-Version: 13 (4.4): %r" % headers)


def no_header(name):
    def check(headers):
        if name in headers:
            raise Failure("answered with %s %r though none was agreed" % (name, headers[name]))
    return check


def accept_headers(headers):
    if [v.lower() for v in headers.get("upgrade", [])] != ["websocket"]:
        raise Failure("Upgrade %r, expected websocket (4.2.2)" % headers.get("upgrade"))
    if "upgrade" not in ",".join(headers.get("connection", [])).lower():
        raise Failure("Connection %r, expected Upgrade (4.2.2)" % headers.get("connection"))


case("handshake", "4.2.2", "101 names Upgrade websocket and Connection Upgrade",
     status_is(101, request(), accept_headers), handshake=False)
case("handshake", "4.4", "an unsupported version is answered 426 naming version 13",
     status_is(426, request(headers=[("Sec-WebSocket-Version", "8")]), check_version_header), handshake=False)
case("handshake", "4.2.2", "a subprotocol the server does not speak is not selected",
     status_is(101, request(headers=[("Sec-WebSocket-Protocol", "chat, superchat")]),
               no_header("sec-websocket-protocol")), handshake=False)
case("handshake", "9.1", "an offered extension the server does not support is not accepted",
     status_is(101, request(headers=[("Sec-WebSocket-Extensions", "permessage-deflate; client_max_window_bits")]),
               no_header("sec-websocket-extensions")), handshake=False)
case("handshake", "4.2.1", "a POST is refused with a 4xx",
     status_is(CLIENT_ERROR, request(method="POST")), handshake=False)
case("handshake", "4.2.1", "an HTTP/1.0 request is refused with a 4xx",
     status_is(CLIENT_ERROR, request(version="HTTP/1.0")), handshake=False)
case("handshake", "4.2.1", "Game Link: a GET carrying a body is answered 400",
     status_is(400, request(headers=[("Content-Length", "5")], body=b"hello")), handshake=False)
case("handshake", "4.2.1", "Game Link: a handshake over 5000 bytes is answered 431",
     status_is(431, request(headers=[("X-Padding", "p" * (MAX_HANDSHAKE + 500))])), handshake=False)
case("handshake", "4.2.1", "Game Link: a handshake just under 5000 bytes is taken",
     status_is(101, request(headers=[("X-Padding", "p" * (MAX_HANDSHAKE - 400))])), handshake=False)
case("handshake", "4.1", "bytes sent before the server's answer are never read into a message",
     Call(lambda ctx: early_data(ctx)), handshake=False)
case("handshake", "4.2.1", "Game Link: the root path with a query is admitted",
     open_with("/?game=trail&x=1"), Send(text(hello(3))), Reply(3, kind="hello.ok"), handshake=False)
case("handshake", "4.2.1", "Game Link: another path gets its error reply, then a close with 1008",
     open_with("/other"), LegacyReply("Invalid path '/other'. Use /."), Closed(1008), handshake=False)


def early_data(ctx):
    """A client that does not wait for the 101 (RFC 6455 4.1 forbids it) and then sends a proper
    message: the early frame must not be glued to the next message. The server may refuse the
    handshake, or read the early frame as the frame it is."""
    status, _, head = ctx.peer.handshake_raw(request() + text(hello(1)))
    if status != 101:
        if status != 400:
            raise Failure("answered %r: %r" % (status, head[:120]))
        ctx.ended = ctx.peer.wait_eof()
        if not ctx.ended:
            raise Failure("a refused handshake left the connection open")
        return
    ctx.peer.send(text(hello(2)))
    for i in (1, 2):
        Reply(i, kind="hello.ok").run(ctx)


# Framing (RFC 6455 5.1, 5.2, 5.3, 5.6).
for size in (len(hello(1)), 125, 126, 127, 1000, 65535 // 2, MAX_MESSAGE):
    case("framing", "5.2", "a %d-byte text message in its minimal length form is delivered" % size,
         Send(text(hello_of_size(1, size))), Reply(1, kind="hello.ok"))
for size, form in ((30, 2), (30, 8), (300, 8)):
    case("framing", "5.2", "a %d-byte message with a needless %d-bit length fails the connection with 1002"
         % (size, form * 8), Send(text(hello_of_size(1, size), length_bytes=form)), Closed(1002))
case("framing", "5.2", "a 64-bit length with its top bit set fails the connection",
     Send(text(b"", length_bytes=8, claimed=(1 << 63) + 5)), Closed(1002, 1009))
case("framing", "5.1", "an unmasked client frame fails the connection with 1002",
     Send(text(hello(1), mask=None)), Closed(1002))
case("framing", "5.1", "an unmasked ping fails the connection with 1002", Send(ping(b"x", mask=None)), Closed(1002))
case("framing", "5.1", "an unmasked close fails the connection with 1002", Send(close(1000, mask=None)), Closed(1002))
case("framing", "5.3", "a masking key of zeros is a valid key", Send(text(hello(1), mask=b"\0\0\0\0")), Reply(1))
case("framing", "5.3", "each frame is unmasked with its own key",
     Send(text(hello(1), mask=b"\x01\x02\x03\x04"), text(hello(2), mask=b"\xff\xee\xdd\xcc")), Reply(1), Reply(2))
case("framing", "5.6", "a binary message from a client is read as UTF-8 JSON (Game Link)",
     Send(binary(hello(4))), Reply(4, kind="hello.ok"))
case("framing", "5.2", "a frame arriving one byte at a time is delivered",
     Send(text(hello(5)), pace=0.002), Reply(5))
case("framing", "5.2", "a frame whose header is split from its mask and payload is delivered",
     Call(lambda ctx: [ctx.peer.send(part) or time.sleep(0.05) for part in
                       (text(hello(6))[:1], text(hello(6))[1:2], text(hello(6))[2:6], text(hello(6))[6:])]),
     Reply(6))
case("framing", "5.2", "a 126-byte message whose 16-bit length arrives byte by byte is delivered",
     Send(text(hello_of_size(7, 126))[:4], pace=0.02), Send(text(hello_of_size(7, 126))[4:]), Reply(7))
case("framing", "5.4", "messages sent back to back in one segment are answered in order",
     Send(b"".join(text(hello(i)) for i in range(1, 51))), *[Reply(i) for i in range(1, 51)])
case("framing", "5.4", "text and binary messages mixed are answered in order",
     Send(b"".join((text if i % 2 else binary)(hello(i)) for i in range(1, 11))), *[Reply(i) for i in range(1, 11)])
case("framing", "5.6", "an empty text message is delivered (Game Link answers it as an empty payload)",
     Send(text(b"")), LegacyReply("Empty WebSocket payload."))
case("framing", "5.6", "an empty binary message is delivered (Game Link answers it as an empty payload)",
     Send(binary(b"")), LegacyReply("Empty WebSocket payload."))
case("framing", "5.2", "a reply longer than 125 bytes comes in one binary frame with a minimal length",
     Send(text(typed("k" * 200, 8))), Reply(8, error=unsupported("k" * 200)))


# Ping and pong (RFC 6455 5.5.2, 5.5.3).
for size in (0, 1, 64, 125):
    case("ping/pong", "5.5.2", "a ping of %d bytes is answered by a pong with its payload" % size,
         Send(ping(bytes(range(size)))), Pong(bytes(range(size))))
case("ping/pong", "5.5.2", "a ping carrying every byte value 0-124 and not UTF-8 is echoed as sent",
     Send(ping(b"\xff\xfe" + bytes(range(123)))), Pong(b"\xff\xfe" + bytes(range(123))))
case("ping/pong", "5.5", "a ping of 126 bytes fails the connection with 1002",
     Send(ping(b"p" * 126)), Closed(1002))
case("ping/pong", "5.2", "a ping with a needless 16-bit length fails the connection with 1002",
     Send(ping(b"abc", length_bytes=2)), Closed(1002))
case("ping/pong", "5.5", "a fragmented ping fails the connection with 1002",
     Send(ping(b"ab", fin=False)), Closed(1002))
case("ping/pong", "5.5.3", "an unsolicited pong is ignored", Send(pong(b"unasked")), Quiet())
case("ping/pong", "5.5.3", "an empty unsolicited pong is ignored", Send(pong()), Quiet())
case("ping/pong", "5.5.3", "a pong of 125 bytes is ignored", Send(pong(b"q" * 125)), Quiet())
case("ping/pong", "5.5", "a pong of 126 bytes fails the connection with 1002", Send(pong(b"q" * 126)), Closed(1002))
case("ping/pong", "5.5", "a fragmented pong fails the connection with 1002", Send(pong(b"q", fin=False)), Closed(1002))
case("ping/pong", "5.5.2", "a ping between the fragments of a message is answered and the message delivered",
     Send(text(hello(1)[:5], fin=False), ping(b"mid"), cont(hello(1)[5:])), Pong(b"mid"), Reply(1))
case("ping/pong", "5.5.3", "a pong between the fragments of a message leaves the message whole",
     Send(text(hello(2)[:5], fin=False), pong(b"mid"), cont(hello(2)[5:])), Reply(2))
case("ping/pong", "5.5.2", "ten pings in a row: the last is answered with its own payload",
     Call(lambda ctx: many_pings(ctx, 10)))
case("ping/pong", "5.5.2", "a ping right after a message is answered, and so is the message",
     Send(text(hello(3)), ping(b"after")), Call(lambda ctx: reply_and_pong(ctx, 3, b"after")))
case("ping/pong", "5.5.2", "a ping sent byte by byte is answered",
     Send(ping(b"slow"), pace=0.01), Pong(b"slow"))
case("ping/pong", "5.5.1", "a ping after the client's close is not answered",
     Send(close(1000), ping(b"late")), Call(lambda ctx: close_without_pong(ctx)))


def many_pings(ctx, n):
    ctx.peer.send(b"".join(ping(b"ping-%d" % i) for i in range(n)))
    last = None
    deadline = time.monotonic() + REPLY_WAIT
    while last != b"ping-%d" % (n - 1):
        f = ctx.peer.read_frame(max(0.0, deadline - time.monotonic()))
        if f is None or f.opcode != OP_PONG:
            raise Failure("expected pongs up to ping-%d, got %s after %r" % (n - 1, f or ctx.peer.state(), last))
        last = f.payload


def reply_and_pong(ctx, i, payload):
    seen = []
    deadline = time.monotonic() + REPLY_WAIT
    while len(seen) < 2:
        f = ctx.peer.read_frame(max(0.0, deadline - time.monotonic()))
        if f is None:
            raise Failure("expected a reply and a pong, got %r (%s)" % (seen, ctx.peer.state()))
        seen.append(f)
    kinds = sorted(f.opcode for f in seen)
    if kinds != [OP_BINARY, OP_PONG] or [f.payload for f in seen if f.opcode == OP_PONG] != [payload]:
        raise Failure("expected a reply and a pong, got %r" % seen)


def close_without_pong(ctx):
    ctx.peer.sent_close = True
    deadline = time.monotonic() + END_WAIT
    while not ctx.peer.eof:
        f = ctx.peer.read_frame(max(0.0, deadline - time.monotonic()))
        if f is None and not ctx.peer.eof:
            raise Failure("the server kept TCP open after the close handshake")
        if f is not None and f.opcode == OP_PONG:
            raise Failure("a pong after the close: %r" % f)
    if not ctx.peer.got_close:
        raise Failure("the close was not answered")
    ctx.ended = True


# Reserved bits (RFC 6455 5.2): with no extension agreed, a frame with any of RSV1-3 set fails the
# connection.
for rsv in range(1, 8):
    case("reserved bits", "5.2", "a text frame with RSV bits %s fails the connection with 1002" % format(rsv, "03b"),
         Send(text(hello(1), rsv=rsv)), Closed(1002))
for name, f in (("binary", binary(hello(1), rsv=4)), ("ping", ping(b"x", rsv=2)), ("pong", pong(b"x", rsv=1)),
                ("close", close(1000, rsv=4)), ("empty text", text(b"", rsv=4))):
    case("reserved bits", "5.2", "a %s frame with an RSV bit fails the connection with 1002" % name,
         Send(f), Closed(1002))
case("reserved bits", "5.2", "RSV1 on a continuation frame fails the connection with 1002",
     Send(text(hello(1)[:4], fin=False), cont(hello(1)[4:], rsv=4)), Closed(1002))
case("reserved bits", "5.2", "RSV1 on the first fragment fails the connection with 1002",
     Send(text(hello(1)[:4], fin=False, rsv=4), cont(hello(1)[4:])), Closed(1002))
case("reserved bits", "9.1", "RSV1 after offering compression that was not agreed fails with 1002",
     open_with(headers=[("Sec-WebSocket-Extensions", "permessage-deflate")]),
     Send(text(hello(1), rsv=4)), Closed(1002), handshake=False)
case("reserved bits", "5.2", "RSV bits after an answered message fail the connection with 1002",
     Send(text(hello(1))), Reply(1), Send(text(hello(2), rsv=2)), Closed(1002))

# Opcodes (RFC 6455 5.2, 5.5): reserved opcodes fail the connection.
for op in (3, 4, 5, 6, 7, 0xB, 0xC, 0xD, 0xE, 0xF):
    kind = "non-control" if op < 8 else "control"
    case("opcodes", "5.2", "reserved %s opcode %X, empty, fails the connection with 1002" % (kind, op),
         Send(frame(op)), Closed(1002))
    case("opcodes", "5.2", "reserved %s opcode %X with a payload fails the connection with 1002" % (kind, op),
         Send(frame(op, b"reserved payload")), Closed(1002))
for op in (3, 0xB):
    case("opcodes", "5.2", "reserved opcode %X in the middle of a fragmented message fails with 1002" % op,
         Send(text(hello(1)[:3], fin=False), frame(op, b"x"), cont(hello(1)[3:])), Closed(1002))
case("opcodes", "5.2", "a reserved opcode after an answered message fails the connection with 1002",
     Send(text(hello(1))), Reply(1), Send(frame(5, b"x")), Closed(1002))
case("opcodes", "5.2", "reserved opcode 4 without FIN fails the connection with 1002",
     Send(frame(4, b"x", fin=False)), Closed(1002))

# Fragmentation (RFC 6455 5.4).
H = hello(11)
for sizes in ((1,), (len(H) - 1,), (5, 5), (1,) * (len(H) - 1), (0, 5), (5, 0, 5), (len(H),), (0, 0, 0)):
    case("fragmentation", "5.4", "a text message in fragments of %s (then the rest) is delivered whole"
         % ",".join(map(str, sizes)), Send(*fragments(OP_TEXT, H, sizes)), Reply(11))
case("fragmentation", "5.4", "a binary message in three fragments is delivered whole",
     Send(*fragments(OP_BINARY, H, (4, 6))), Reply(11))
case("fragmentation", "5.4", "a 60000-byte message in 200 fragments is delivered whole",
     Send(*fragments(OP_TEXT, hello_of_size(12, 60000), [300] * 199)), Reply(12))
case("fragmentation", "5.4", "two fragmented messages back to back are both delivered",
     Send(*fragments(OP_TEXT, hello(1), (3,)), *fragments(OP_BINARY, hello(2), (7, 2))), Reply(1), Reply(2))
case("fragmentation", "5.4", "fragments sent apart in time are joined",
     Call(lambda ctx: [ctx.peer.send(f) or time.sleep(0.1) for f in fragments(OP_TEXT, hello(13), (4, 4))]),
     Reply(13))
case("fragmentation", "5.4", "a continuation with no message begun fails the connection with 1002",
     Send(cont(hello(1))), Closed(1002))
case("fragmentation", "5.4", "a final continuation with no message begun fails the connection with 1002",
     Send(cont(b"", fin=True)), Closed(1002))
case("fragmentation", "5.4", "a non-final continuation with no message begun fails the connection with 1002",
     Send(cont(b"x", fin=False)), Closed(1002))
case("fragmentation", "5.4", "a continuation after a complete message fails the connection with 1002",
     Send(text(hello(1))), Reply(1), Send(cont(b"more")), Closed(1002))
case("fragmentation", "5.4", "a text frame while a text message is open fails the connection with 1002",
     Send(text(b'{"type":', fin=False), text(hello(2))), Closed(1002))
case("fragmentation", "5.4", "a binary frame while a text message is open fails the connection with 1002",
     Send(text(b'{"type":', fin=False), binary(hello(2))), Closed(1002))
case("fragmentation", "5.4", "a text frame while a binary message is open fails the connection with 1002",
     Send(binary(b'{"type":', fin=False), text(hello(2))), Closed(1002))
case("fragmentation", "5.4", "a non-final text frame while a message is open fails the connection with 1002",
     Send(text(b'{"type":', fin=False), text(b'"hello"', fin=False)), Closed(1002))
case("fragmentation", "5.5.1", "a close between fragments is answered and the open message never delivered",
     Send(text(hello(1)[:6], fin=False), close(1000), cont(hello(1)[6:])), Closed(1000))
case("fragmentation", "5.4", "an unfinished message does not block pings",
     Send(text(hello(1)[:6], fin=False), ping(b"still here")), Pong(b"still here"),
     Send(cont(hello(1)[6:])), Reply(1))
case("fragmentation", "5.5", "a close frame without FIN fails the connection with 1002",
     Send(close(1000, fin=False)), Closed(1002))
case("fragmentation", "5.4", "a message is delivered only when its final fragment arrives",
     Send(text(hello(14)[:8], fin=False)), Quiet(), Send(cont(hello(14)[8:])), Reply(14))

# UTF-8 (RFC 6455 5.6, 8.1): text must be valid UTF-8, also across fragments; invalid text fails
# the connection, for Game Link with 1007.
VALID_TEXT = [
    ("U+007F", "\x7f"), ("U+0080", "\x80"), ("U+07FF", "\u07ff"), ("U+0800", "\u0800"),
    ("U+D7FF", "\ud7ff"), ("U+E000", "\ue000"), ("U+FFFD", "\ufffd"), ("U+FFFE", "\ufffe"),
    ("U+FFFF", "\uffff"), ("U+10000", "\U00010000"), ("U+10FFFF", "\U0010ffff"),
    ("Greek", "\u03ba\u1f79\u03c3\u03bc\u03b5"), ("an emoji", "\U0001f600\U0001f44d"),
]
for name, chars in VALID_TEXT:
    case("utf-8", "5.6", "%s in a text message is valid and read as sent" % name,
         Send(text(typed(chars, 21))), Reply(21, error=unsupported(chars)))
# Each multi-byte character split at each of its inner byte boundaries over two fragments.
for chars in ("\u00e9", "\u20ac", "\U0001f600"):
    encoded = chars.encode("utf-8")
    for cut in range(1, len(encoded)):
        message = typed(chars, 22)
        at = message.index(encoded) + cut
        case("utf-8", "5.6", "U+%04X split after its byte %d across fragments is joined" % (ord(chars), cut),
             Send(text(message[:at], fin=False), cont(message[at:])), Reply(22, error=unsupported(chars)))
case("utf-8", "5.6", "a 4-byte character split over four fragments of one byte is joined",
     Send(*fragments(OP_TEXT, typed("\U0001f600", 23), [typed("\U0001f600", 23).index(b"\xf0"), 1, 1, 1])),
     Reply(23, error=unsupported("\U0001f600")))
case("utf-8", "5.6", "characters split with empty fragments between their bytes are joined",
     Send(text(b'{"type":"\xe2', fin=False), cont(b"", fin=False), cont(b"\x82", fin=False), cont(b"", fin=False),
          cont(b'\xac","id":24}')), Reply(24, error=unsupported("\u20ac")))
INVALID_TEXT = [
    ("a lone continuation byte 80", b"\x80"), ("a lone continuation byte BF", b"\xbf"),
    ("the overlong NUL C0 80", b"\xc0\x80"), ("the overlong C1 BF", b"\xc1\xbf"),
    ("the 3-byte overlong E0 80 AF", b"\xe0\x80\xaf"), ("the 3-byte overlong E0 9F BF", b"\xe0\x9f\xbf"),
    ("the 4-byte overlong F0 80 80 AF", b"\xf0\x80\x80\xaf"), ("the 4-byte overlong F0 8F BF BF", b"\xf0\x8f\xbf\xbf"),
    ("the surrogate U+D800", b"\xed\xa0\x80"), ("the surrogate U+DFFF", b"\xed\xbf\xbf"),
    ("a surrogate pair encoded as two characters", b"\xed\xa0\x80\xed\xb0\x80"),
    ("U+110000 beyond the last code point", b"\xf4\x90\x80\x80"), ("the lead byte F5", b"\xf5\x80\x80\x80"),
    ("a 5-byte form", b"\xf8\x88\x80\x80\x80"), ("a 6-byte form", b"\xfc\x84\x80\x80\x80\x80"),
    ("the byte FE", b"\xfe"), ("the byte FF", b"\xff"),
    ("a 2-byte lead followed by ASCII", b"\xc2A"), ("a 3-byte lead cut short by ASCII", b"\xe2\x82A"),
    ("a 4-byte lead cut short by ASCII", b"\xf0\x9f\x98A"), ("two lead bytes in a row", b"\xc2\xc2\xa9"),
    ("a continuation byte too many", b"\xc3\xa9\xa9"),
]
for name, raw in INVALID_TEXT:
    case("utf-8", "8.1", "%s in a text message fails the connection with 1007" % name,
         Send(text(typed(raw, 25))), Closed(1007))
for name, raw in (("the lone byte FF", b"\xff"), ("the surrogate U+D800", b"\xed\xa0\x80"),
                  ("the overlong C0 80", b"\xc0\x80")):
    case("utf-8", "8.1", "%s inside a fragmented text message fails the connection with 1007" % name,
         Send(text(b'{"type":"ab', fin=False), cont(raw, fin=False), cont(b'cd","id":26}')), Closed(1007))
for name, first, second in (("an overlong E0 | 80 80", b"\xe0", b"\x80\x80"),
                            ("a surrogate ED | A0 80", b"\xed", b"\xa0\x80"),
                            ("beyond U+10FFFF F4 | 90 80 80", b"\xf4", b"\x90\x80\x80"),
                            ("a lead byte followed by a lead byte C3 | C3", b"\xc3", b"\xc3\xa9")):
    case("utf-8", "8.1", "%s split across fragments fails the connection with 1007" % name,
         Send(text(b'{"type":"' + first, fin=False), cont(second + b'","id":27}')), Closed(1007))
for name, tail in (("E2 82", b"\xe2\x82"), ("C3", b"\xc3"), ("F0 9F 98", b"\xf0\x9f\x98")):
    case("utf-8", "8.1", "a text message ending mid character (%s) fails the connection with 1007" % name,
         Send(text(b'{"type":"x"}' + tail)), Closed(1007))
    case("utf-8", "8.1", "a fragmented text message ending mid character (%s) with an empty last fragment"
         " fails the connection with 1007" % name,
         Send(text(b'{"type":"x"}' + tail, fin=False), cont(b"")), Closed(1007))
case("utf-8", "8.1", "a message ending mid character over its last fragments fails the connection with 1007",
     Send(text(b'{"type":"x"}', fin=False), cont(b"\xf0", fin=False), cont(b"\x9f")), Closed(1007))
case("utf-8", "5.6", "a binary message that is not UTF-8 is data, not a protocol error (Game Link answers it)",
     Send(binary(typed(b"\xff\xfe", 28))), Reply(28))
case("utf-8", "5.6", "a NUL character in a text message is valid UTF-8 (Game Link answers it)",
     Send(text(b'{"type":"a\x00b","id":29}')), Reply(29))
case("utf-8", "5.5.1", "a close reason that is not UTF-8 fails the connection",
     Send(close(1000, b"bad \xff reason")), Closed(1002, 1007))
case("utf-8", "5.5.1", "a close reason ending mid character fails the connection",
     Send(close(1000, b"cut \xe2\x82")), Closed(1002, 1007))
case("utf-8", "5.5.1", "a close reason in valid UTF-8 is taken",
     Send(close(1000, "f\u00e9rm\u00e9 \U0001f600".encode("utf-8"))), Closed(1000))

# Limits: Game Link takes messages up to 65535 bytes (maxMessageSize) and closes with 1009 on a
# longer one (RFC 6455 7.4.1, 10.4); 64 connections at once, further ones answered 503.
case("limits", "10.4", "Game Link: a 65535-byte binary message is delivered",
     Send(binary(hello_of_size(31, MAX_MESSAGE))), Reply(31))
case("limits", "10.4", "Game Link: a 65536-byte text message closes with 1009",
     Send(text(hello_of_size(32, MAX_MESSAGE + 1))), Closed(1009))
case("limits", "10.4", "Game Link: a 65536-byte binary message closes with 1009",
     Send(binary(hello_of_size(33, MAX_MESSAGE + 1))), Closed(1009))
case("limits", "10.4", "Game Link: fragments adding up to 65536 bytes close with 1009",
     Send(*fragments(OP_TEXT, hello_of_size(34, MAX_MESSAGE + 1), (40000,))), Closed(1009))
case("limits", "10.4", "Game Link: a header announcing 100000 bytes closes with 1009 before the payload",
     Send(text(b"", claimed=100000)), Closed(1009))
case("limits", "10.4", "Game Link: a header announcing 4 GiB closes with 1009 before the payload",
     Send(text(b"", claimed=1 << 32)), Closed(1009))
case("limits", "10.4", "Game Link: a continuation announcing more than the limit closes with 1009",
     Send(text(b"abc", fin=False), cont(b"", claimed=MAX_MESSAGE)), Closed(1009))
case("limits", "5.5", "a close payload of 125 bytes (reason of 123) is taken",
     Send(close(1000, b"r" * 123)), Closed(1000))
case("limits", "5.5", "a close payload of 126 bytes fails the connection with 1002",
     Send(close(1000, b"r" * 124)), Closed(1002))
case("limits", "10.4", "Game Link: 1000 small messages at once are all answered in order",
     Send(b"".join(text(hello(i)) for i in range(1, 1001))), *[Reply(i) for i in range(1, 1001)])


def connection_limit(ctx):
    """Every slot taken: the next client is answered 503; once one closes, a new one is let in."""
    held = []
    for i in range(ctx.free_slots):
        try:
            held.append((ctx.peer if i == 0 else ctx.new_peer()).open())
        except Failure as e:
            raise Failure("connection %d of %d: %s" % (i + 1, MAX_CONNECTIONS, e))
    status, _, head = ctx.new_peer().handshake_raw(request())
    if status != 503:
        raise Failure("connection %d answered %r, expected 503: %r" % (MAX_CONNECTIONS + 1, status, head[:80]))
    held[0].send(close(1000))
    held[0].sent_close = True
    if not held[0].wait_eof():
        raise Failure("the close was not completed")
    deadline = time.monotonic() + END_WAIT
    while True:
        status, _, _ = ctx.new_peer().handshake_raw(request())
        if status == 101:
            break
        if time.monotonic() > deadline:
            raise Failure("a freed slot was not given to a new client (last answer %r)" % status)
        time.sleep(0.05)
    ctx.ended = True


case("limits", "10.4", "Game Link: 64 connections at once; the 65th is answered 503 until one closes",
     Call(connection_limit), handshake=False, exclusive=True)


def slots_come_back(ctx):
    """Every free slot is taken by a peer whose connection then ends in one of the ways below and
    which never closes its socket: the server closes its side anyway (RFC 6455 7.1.1, 7.1.7), so
    every slot is given back, the last after the close time-out."""
    endings = (  # path, what the peer sends, whether it answers the server's close
        ("/", close(1000), False),  # the peer's close, answered by the server
        ("/", frame(7), False),  # a failed connection
        ("/", frame(7), True),  # a failed connection whose close the peer answers
        ("/other", b"", False),  # the server's close (a path refused), never answered
    )
    peers = []
    for i in range(ctx.free_slots):
        path, data, _ = endings[i % len(endings)]
        peers.append((ctx.peer if i == 0 else ctx.new_peer()).open(path=path))
        peers[-1].send(data)
    for i, p in enumerate(peers):
        f = p.next_message(END_WAIT)
        while f is not None and f.opcode == OP_BINARY:  # the refused path's error reply
            f = p.next_message(END_WAIT)
        ensure(f is not None and f.opcode == OP_CLOSE, "peer %d: expected a close, got %s" % (i, f or p.state()))
        if endings[i % len(endings)][2]:
            p.send(close(f.close_code()))
    deadline = time.monotonic() + CLOSE_TIMEOUT + END_WAIT
    opened = 0
    while opened < ctx.free_slots:
        if ctx.new_peer().handshake_raw(request())[0] == 101:
            opened += 1
        elif time.monotonic() > deadline:
            raise Failure("%d of %d slots came back" % (opened, ctx.free_slots))
        else:
            time.sleep(0.1)
    ctx.ended = True


case("close", "7.1.1", "Game Link: peers that keep their sockets open after their connections end give their slots back",
     Call(slots_come_back), handshake=False, exclusive=True)

# The close handshake and close codes (RFC 6455 5.5.1, 7.1, 7.4).
for code in (1000, 1001, 1002, 1003, 1007, 1008, 1009, 1010, 1011, 3000, 3999, 4000, 4999):
    case("close", "7.4", "a close with the valid code %d is answered" % code, Send(close(code)), Closed(code, 1000))
for code in (0, 999, 1004, 1005, 1006, 1015, 1016, 1100, 2000, 2999, 5000, 65535):
    case("close", "7.4", "a close with the code %d, which may not be sent, fails with 1002" % code,
         Send(close(code)), Closed(1002))
case("close", "5.5.1", "a close with no payload is answered with no code or 1000",
     Send(close()), Closed(None, 1000))
case("close", "5.5.1", "a close payload of one byte fails the connection with 1002",
     Send(frame(OP_CLOSE, b"\x03")), Closed(1002))
case("close", "5.5.1", "a close with a reason is answered with its code", Send(close(1000, b"bye")), Closed(1000))
case("close", "5.5.1", "data after the client's close is not answered",
     Send(close(1000), text(hello(1))), Closed(1000))
case("close", "5.5.1", "a second close from the client is ignored",
     Send(close(1000), close(1001)), Closed(1000))
case("close", "5.5.1", "a close sent byte by byte is answered",
     Send(close(1000, b"slow"), pace=0.01), Closed(1000))
case("close", "5.5.1", "messages answered before the close arrive before the close frame",
     Send(text(hello(1))), Reply(1), Send(close(1000)), Closed(1000))
case("close", "5.5.1", "a close right after a message is still answered with a close",
     Send(text(hello(1)), close(1000)), Call(lambda ctx: close_after_optional_reply(ctx, 1)))


def ensure(condition, why):
    if not condition:
        raise Failure(why)


def close_after_optional_reply(ctx, i):
    ctx.peer.sent_close = True
    f = ctx.peer.next_message(END_WAIT)
    if f is not None and f.opcode == OP_BINARY:
        ensure(json.loads(f.payload).get("id") == i, "a reply to another message: %r" % f)
        f = ctx.peer.next_message(END_WAIT)
    ensure(f is not None and f.opcode == OP_CLOSE and f.close_code() == 1000, "expected a close 1000, got %r" % f)
    ensure(ctx.peer.wait_eof(), "TCP left open")
    ctx.ended = True


# Slow and half-open peers. Game Link pings a silent peer halfway through its 20 s receive
# time-out and drops it at the time-out (RFC 6455 5.5.2 keep-alive); other peers are served
# meanwhile.
def silent_until_dropped(ctx):
    """Opens, then answers nothing: a keep-alive ping comes, then the connection is dropped."""
    start = time.monotonic()
    pinged = None
    while not ctx.peer.eof:
        f = ctx.peer.read_frame(max(0.0, start + IDLE_LIMIT + 3 - time.monotonic()))
        if f is None and not ctx.peer.eof:
            raise Failure("a silent peer was still open after %.0f s" % (IDLE_LIMIT + 3))
        if f is not None and f.opcode == OP_PING and pinged is None:
            pinged = time.monotonic() - start
    ensure(pinged is not None, "no keep-alive ping before the drop")
    ensure(pinged < IDLE_LIMIT, "the first ping came after the time-out (%.1f s)" % pinged)
    ctx.ended = True


def answering_pings_stays_open(ctx):
    """A peer that says nothing but answers the keep-alive pings outlives the receive time-out."""
    deadline = time.monotonic() + IDLE_LIMIT + 0.8
    pinged = False
    while time.monotonic() < deadline:
        f = ctx.peer.read_frame(max(0.0, deadline - time.monotonic()))
        if f is not None and f.opcode == OP_PING:
            ctx.peer.send(pong(f.payload))
            pinged = True
        ensure(not ctx.peer.eof, "dropped though it answered the pings")
    ensure(pinged, "no keep-alive ping in %.0f s" % IDLE_LIMIT)


def dropped_by_idle_limit(ctx):
    Dropped(within=IDLE_LIMIT + 3).run(ctx)


case("slow peers", "5.5.2", "Game Link: a silent open peer is pinged, then dropped at the receive time-out",
     Call(silent_until_dropped), idle=True)
case("slow peers", "5.5.2", "Game Link: a peer that only answers pings stays open past the receive time-out",
     Call(answering_pings_stays_open), idle=True)
case("slow peers", "4.1", "Game Link: a peer that never sends its handshake is dropped at the receive time-out",
     Call(dropped_by_idle_limit), handshake=False, idle=True)
case("slow peers", "4.1", "Game Link: a peer stuck halfway through its handshake is dropped",
     Send(request()[:40]), Call(dropped_by_idle_limit), handshake=False, idle=True)
case("slow peers", "5.2", "Game Link: a peer stuck halfway through a frame is dropped",
     Send(text(hello_of_size(1, 300))[:100]), Call(silent_until_dropped), idle=True)
case("slow peers", "4.1", "a handshake sent a byte at a time is taken",
     Call(lambda ctx: slow_handshake(ctx)), Send(text(hello(41))), Reply(41), handshake=False)
case("slow peers", "5.4", "a fragmented message trickled in over a second is delivered",
     Call(lambda ctx: [ctx.peer.send(f) or time.sleep(0.05) for f in fragments(OP_TEXT, hello(42), [1] * 20)]),
     Reply(42))
case("slow peers", "10.4", "idle and half-sent peers do not keep others from being served",
     Call(lambda ctx: crowd_then_serve(ctx)), handshake=False)
case("slow peers", "5.5.2", "a peer that reads its replies slowly gets every one",
     Send(b"".join(text(typed("w" * 200, i)) for i in range(1, 201))),
     Call(lambda ctx: slow_reader(ctx, 200)), rcvbuf=4096)
case("slow peers", "7.1.1", "a peer that half-closes after a message is closed by the server",
     Send(text(hello(43))), Call(lambda ctx: ctx.peer.sock.shutdown(socket.SHUT_WR)),
     Call(lambda ctx: ensure(ctx.peer.wait_eof(), "the server held a half-closed connection")),
     Call(lambda ctx: setattr(ctx, "ended", True)))
case("slow peers", "7.1.1", "a peer that half-closes before its handshake is let go",
     Call(lambda ctx: ctx.peer.sock.shutdown(socket.SHUT_WR)),
     Call(lambda ctx: ensure(ctx.peer.wait_eof(), "the server held a half-closed connection")),
     handshake=False)


def slow_handshake(ctx):
    req = request()
    for i in range(0, len(req), 8):
        ctx.peer.send(req[i:i + 8])
        time.sleep(0.01)
    status, _, head = ctx.peer.handshake_raw(b"")
    ensure(status == 101, "answered %r: %r" % (status, head[:80]))


def slow_reader(ctx, n):
    for i in range(1, n + 1):
        if i % 20 == 0:
            time.sleep(0.05)
        Reply(i, error=unsupported("w" * 200)).run(ctx)


def crowd_then_serve(ctx):
    for _ in range(6):
        ctx.new_peer()  # connected, sends nothing
    for _ in range(6):
        ctx.new_peer().send(request()[:30])
    for _ in range(4):
        ctx.new_peer().open().send(text(hello(1))[:4])
    p = ctx.new_peer().open()
    p.send(text(hello(44)))
    got = p.reply()  # within REPLY_WAIT, far less than the time-out that ends the others
    ensure(got.get("id") == 44, "got %r" % got)
    ctx.ended = True


# Abrupt resets: a connection ended by a TCP reset at any point leaves the server serving others
# (RFC 6455 7.1.5: the close code is then 1006, never sent).
def reset_then_serve(setup):
    def run(ctx):
        setup(ctx)
        ctx.peer.abort()
        ctx.peer = ctx.new_peer()
        ctx.peer.open()
        ctx.peer.send(text(hello(51)))
        Reply(51).run(ctx)
    return Call(run)


RESETS = [
    ("right after connecting", lambda ctx: None),
    ("halfway through the handshake", lambda ctx: ctx.peer.send(request()[:50])),
    ("right after the handshake", lambda ctx: ctx.peer.open()),
    ("halfway through a frame header", lambda ctx: (ctx.peer.open(), ctx.peer.send(text(hello_of_size(1, 300))[:3]))),
    ("halfway through a payload", lambda ctx: (ctx.peer.open(), ctx.peer.send(text(hello_of_size(1, 300))[:150]))),
    ("halfway through a fragmented message",
     lambda ctx: (ctx.peer.open(), ctx.peer.send(text(hello(1)[:5], fin=False)))),
    ("with requests sent and replies unread",
     lambda ctx: (ctx.peer.open(), ctx.peer.send(b"".join(text(hello(i)) for i in range(200))))),
    ("right after sending a close", lambda ctx: (ctx.peer.open(), ctx.peer.send(close(1000)))),
    ("right after a ping", lambda ctx: (ctx.peer.open(), ctx.peer.send(ping(b"x" * 100)))),
    ("while a 60000-byte message is in flight",
     lambda ctx: (ctx.peer.open(), ctx.peer.send(text(hello_of_size(1, 60000))[:30000]))),
]
for when, setup in RESETS:
    case("resets", "7.1.5", "a reset %s leaves the server serving others" % when,
         reset_then_serve(setup), handshake=False)


def reset_burst(ctx):
    """Connections reset at every stage, many more than the limit: each frees its slot."""
    ctx.peer.abort()
    for round_ in range(2):
        peers = [ctx.new_peer() for _ in range(MAX_CONNECTIONS)]
        for i, p in enumerate(peers):
            if i % 3 == 1:
                p.send(request()[:20])
            elif i % 3 == 2:  # open, unless the slot of a reset before is not free yet
                p.handshake_raw(request())
                p.send(text(hello(i))[:5])
        for p in peers:
            p.abort()
        ctx.others = [p for p in ctx.others if p not in peers]
    deadline = time.monotonic() + END_WAIT
    while True:  # the server notices the resets on its own time
        held = []
        try:
            for _ in range(ctx.free_slots):
                p = ctx.new_peer()
                status, _, _ = p.handshake_raw(request())
                if status != 101:
                    raise Failure("answered %r" % status)
                held.append(p)
            break
        except Failure as e:
            for p in held:
                p.abort()
            ctx.others = []
            if time.monotonic() > deadline:
                raise Failure("after %d resets only %d of %d connections could open: %s"
                              % (2 * MAX_CONNECTIONS, len(held), ctx.free_slots, e))
            time.sleep(0.1)
    held[-1].send(text(hello(52)))
    got = held[-1].reply()
    ensure(got.get("id") == 52, "got %r" % got)
    ctx.ended = True


case("resets", "7.1.5", "Game Link: after 128 reset connections all 64 slots open again",
     Call(reset_burst), handshake=False, exclusive=True)
case("resets", "7.1.5", "a peer that closes TCP without a close frame is let go and others served",
     Send(text(hello(53))), Reply(53), Call(lambda ctx: ctx.peer.sock.close()),
     Call(still_served), Call(lambda ctx: setattr(ctx, "ended", True)))


# --- Running ----------------------------------------------------------------------------------------

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_app(virel, folder):
    """Runs the app with the Game Link on a free port; returns (process, port, log path)."""
    for attempt in range(3):
        port = free_port()
        log = os.path.join(folder, "virel-%d.log" % attempt)
        out = open(log, "wb")
        app = subprocess.Popen([virel, "run", "--virtual-clock", "--for", "100000", "--data-dir",
                                os.path.join(folder, "data"), "--game-link-port", str(port)],
                               stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and app.poll() is None:
            with open(log, "rb") as f:
                seen = f.read()
            if b"WebSocket server started at" in seen:
                return app, port, log
            if b"Failed to bind WebSocket server" in seen:
                break
            time.sleep(0.05)
        app.kill()
        app.wait()
    raise SystemExit("websocket conformance: the app's Game Link server did not start (see %s)" % log)


def stop_app(app):
    app.send_signal(signal.SIGTERM)
    try:
        return app.wait(timeout=30)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()
        return None


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    virel, pick = argv[1], argv[2] if len(argv) > 2 else ""
    cases = [c for c in CASES if pick in c.name]
    names = [c.name for c in CASES]
    duplicates = sorted({n for n in names if names.count(n) > 1})
    if duplicates:
        raise SystemExit("websocket conformance: cases share a name: %s" % duplicates)
    folder = tempfile.mkdtemp(prefix="virel-ws-conformance-")
    app, port, log = start_app(virel, folder)
    started = time.monotonic()
    results = {}
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=16) as pool:
            # The idle cases first, each on one connection, so that the rest runs while they wait.
            idle = {pool.submit(c.run, port): c for c in cases if c.idle}
            time.sleep(0.3)
            for c in (c for c in cases if c.exclusive):
                results[c] = c.run(port, held_elsewhere=len(idle))
                time.sleep(0.3)  # for the server to see that the case's connections are gone
            rest = {pool.submit(c.run, port): c for c in cases if not c.idle and not c.exclusive}
            for future in concurrent.futures.as_completed({**idle, **rest}):
                results[{**idle, **rest}[future]] = future.result()
    finally:
        code = stop_app(app)
    elapsed = time.monotonic() - started
    with open(log, "rb") as f:
        app_log = f.read().decode("utf-8", "replace")
    problems = []
    if code != 0:
        problems.append("the app exited with %r" % code)
    for marker in ("AddressSanitizer", "runtime error:", "LeakSanitizer"):
        if marker in app_log:
            problems.append("the app reported %r (see %s)" % (marker, log))
    outcome = {c: results.get(c, "did not run") for c in cases}  # None: held
    failed = [c for c in cases if outcome[c] is not None]
    by_category = {}
    for c in cases:
        held, fails = by_category.get(c.category, (0, 0))
        by_category[c.category] = (held, fails + 1) if outcome[c] is not None else (held + 1, fails)
    for c in failed:
        print("FAILED [RFC 6455 %s] %s\n    %s" % (c.section, c.name, outcome[c]))
    for category, (held, fails) in by_category.items():
        print("  %-14s %3d held, %d failed" % (category, held, fails))
    for p in problems:
        print("FAILED", p)
    print("websocket conformance in %.1f s: %d held, %d failed" % (elapsed, len(cases) - len(failed), len(failed)))
    if failed or problems or not cases:
        print("the app's log: %s" % log)
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
