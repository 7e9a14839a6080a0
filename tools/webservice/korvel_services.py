#!/usr/bin/env python3
"""Reference implementation of Korvelia's four web services (statistics, product web service, uninstall
feedback, activity) for tests and the main job. Loopback only.

Every request is recorded (method, path, query, headers, body, and the deciphered activity report) in an
SQLite file. Each endpoint answers with a default JSON body that tests can replace, or can be told to stay
silent, answer slowly, send a huge or never-ending body, cut its body short, send a small gzip body
that inflates to gigabytes, or redirect (to itself by default, without end).

  korvel_services.py serve --port P --db FILE     serve in the foreground
  korvel_services.py up --state DIR --port P      serve in the background; returns when it accepts requests
  korvel_services.py down --state DIR             stop what "up" started
  korvel_services.py dump --db FILE [--path P]    print what reached the services

Control endpoints (not recorded):
  POST /__control/answer    {"path": "/pc/ud/dogsun", "mode": "json|raw|silent|slow|huge|endless|truncated|gzip|
                             redirect|default", "body": "...", "delay": seconds, "status": 200,
                             "bytes": N (huge: body size; gzip: inflated size), "declare": false (huge: no
                             Content-Length, streamed until the connection closes), "location": "/path"}
  POST /__control/reset     default answers, empty request log
  GET  /__control/requests?path=/korvel   the recorded requests as a JSON array
"""
import argparse
import json
import os
import signal
import socket
import sqlite3
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blowfish  # noqa: E402
import retention  # noqa: E402

ACTIVITY_KEY = b"e7a1d450-6b3f-4c2e-8d91-2f0b6c38a5e7"
ACTIVITY_PATH = "/pc/ud/dogsun"
HUGE_BYTES = 100 * 1024 * 1024
SILENT_LIMIT = 120  # seconds a silent endpoint holds a connection before closing it
BOMB_BYTES = 2 * 1024 * 1024 * 1024  # what a "gzip" answer inflates to unless told otherwise
BOMB_BLOCK = 1024 * 1024


class GzipBomb:
    """A gzip stream of `size` zero bytes (a multiple of 1 MiB), made without holding or storing it: after a
    full flush deflate starts afresh, so every further megabyte of zeros compresses to the same bytes."""
    _made = {}
    _lock = threading.Lock()

    def __init__(self, size):
        zeros = bytes(BOMB_BLOCK)
        packer = zlib.compressobj(9, zlib.DEFLATED, 31)
        self.head = packer.compress(zeros) + packer.flush(zlib.Z_FULL_FLUSH)
        self.block = packer.compress(zeros) + packer.flush(zlib.Z_FULL_FLUSH)
        self.blocks = size // BOMB_BLOCK
        crc = 0
        for _ in range(self.blocks):
            crc = zlib.crc32(zeros, crc)
        # The final empty block, then the CRC and length of the whole: a well-formed stream.
        tail = zlib.compressobj(9, zlib.DEFLATED, -15).flush(zlib.Z_FINISH)
        self.tail = tail + crc.to_bytes(4, "little") + (size & 0xFFFFFFFF).to_bytes(4, "little")

    @classmethod
    def of(cls, size):
        with cls._lock:
            if size not in cls._made:
                cls._made[size] = cls(size)
            return cls._made[size]

    def pieces(self):
        yield self.head
        for _ in range(self.blocks - 1):
            yield self.block
        yield self.tail

# Default answers per path. The activity answer is made per request (it names the caller's mid2).
DEFAULT_ANSWERS = {
    "/korvel": {"mode": "raw", "body": "ok"},
    "/live/intf/getUninstallOptions": {"mode": "json", "body": {"errno": 0, "msg": "ok", "data": "1,2,3,4"}},
    "/live/intf/GetConfig": {"mode": "json", "body": {
        "errno": 0, "msg": "ok", "data": {"uninstall_questionnaire": {"status": "0", "url": ""}}}},
    "/live/uninstall/addUninstallReason": {"mode": "json", "body": {"errno": 0, "msg": "ok"}},
    "/live/uninstall/sendSmsCode": {"mode": "json", "body": {"errno": 0, "msg": "ok"}},
    "/live/uninstall/getBdouByUninstall": {"mode": "json", "body": {"errno": 0, "msg": "ok", "data": {"bdou": 0}}},
    "/live/uninstall/addFeedback": {"mode": "json", "body": {"errno": 0, "msg": "ok"}},
    "/inst/uninst.php": {"mode": "raw", "body": "ok"},
    ACTIVITY_PATH: {"mode": "activity"},
}
# The retention endpoints answer from what the caller sent (tools/webservice/retention.py).
DEFAULT_ANSWERS.update({path: {"mode": "retention"} for path in retention.PATHS})


class RequestLog:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        with self._connect() as db:
            db.execute("""CREATE TABLE IF NOT EXISTS requests (id INTEGER PRIMARY KEY AUTOINCREMENT,
                          time REAL, method TEXT, host TEXT, path TEXT, query TEXT, headers TEXT,
                          body BLOB, decoded TEXT)""")

    def _connect(self):
        return sqlite3.connect(self.path, timeout=10)

    def add(self, method, host, path, query, headers, body, decoded):
        with self.lock, self._connect() as db:
            db.execute("INSERT INTO requests (time, method, host, path, query, headers, body, decoded)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       (time.time(), method, host, path, query, json.dumps(headers), body, decoded))

    def clear(self):
        with self.lock, self._connect() as db:
            db.execute("DELETE FROM requests")

    def rows(self, path=None):
        with self.lock, self._connect() as db:
            db.row_factory = sqlite3.Row
            sql = "SELECT * FROM requests" + (" WHERE path = ?" if path else "") + " ORDER BY id"
            return [dict(r) for r in db.execute(sql, (path,) if path else ())]


def row_as_json(row):
    body = row["body"] or b""
    return {"id": row["id"], "method": row["method"], "host": row["host"], "path": row["path"],
            "query": row["query"], "headers": json.loads(row["headers"]),
            "body": body.decode("utf-8", "replace"), "decoded": row["decoded"] or ""}


def activity_field(body: bytes, content_type: str):
    """The "data" field of a form or multipart body."""
    if content_type.startswith("multipart/form-data"):
        boundary = content_type.split("boundary=", 1)[-1].strip('"').encode()
        for part in body.split(b"--" + boundary):
            head, _, value = part.partition(b"\r\n\r\n")
            if b'name="data"' in head:
                return value[:-2] if value.endswith(b"\r\n") else value
        return None
    values = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True).get("data")
    return values[0].encode("latin-1") if values else None


def decipher_activity(body: bytes, content_type: str):
    field = activity_field(body, content_type)
    if field is None:
        return None
    text = blowfish.decrypt_text(field.decode("latin-1"), ACTIVITY_KEY)
    return text.decode("utf-8", "replace") if text is not None else None


class Services(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, db_path):
        super().__init__(("127.0.0.1", port), Handler)
        self.log = RequestLog(db_path)
        self.answers_lock = threading.Lock()
        self.answers = {}
        self.stopping = threading.Event()

    def answer_for(self, path):
        with self.answers_lock:
            return dict(self.answers.get(path) or DEFAULT_ANSWERS.get(path) or {"mode": "json", "body": {
                "errno": 404, "msg": "unknown endpoint"}, "status": 404})


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # the request log is the SQLite file
        pass

    def do_GET(self):
        self.handle_request()

    def do_POST(self):
        self.handle_request()

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def handle_request(self):
        url = urllib.parse.urlsplit(self.path)
        body = self.read_body()
        if url.path.startswith("/__control/"):
            return self.control(url, body)
        decoded = None
        if url.path == ACTIVITY_PATH:
            decoded = decipher_activity(body, self.headers.get("Content-Type", ""))
        self.server.log.add(self.command, self.headers.get("Host", ""), url.path, url.query,
                            dict(self.headers.items()), body, decoded)
        self.request_body = body
        self.answer(self.server.answer_for(url.path), decoded)

    def answer(self, reply, decoded):
        mode = reply.get("mode", "json")
        status = int(reply.get("status", 200))
        if mode == "silent":
            self.server.stopping.wait(float(reply.get("delay", SILENT_LIMIT)))
            self.close_connection = True
            return
        if mode == "slow":
            self.server.stopping.wait(float(reply.get("delay", 5)))
        if mode == "huge":
            return self.send_huge(status, int(reply.get("bytes", HUGE_BYTES)), reply.get("declare", True))
        if mode == "gzip":
            return self.send_gzip_bomb(status, int(reply.get("bytes", BOMB_BYTES)))
        if mode == "redirect":
            return self.send_redirect(int(reply.get("status", 302)), reply.get("location") or self.path)
        if mode == "endless":
            return self.send_endless(status)
        if mode == "activity":
            payload = self.activity_answer(decoded).encode()
        elif mode == "retention":
            payload = json.dumps(retention.answer(urllib.parse.urlsplit(self.path).path, self.request_body),
                                 ensure_ascii=False, separators=(",", ":")).encode()
        elif mode == "raw" or isinstance(reply.get("body"), str):
            payload = str(reply.get("body", "")).encode("utf-8")
        else:
            payload = json.dumps(reply.get("body", {}), separators=(",", ":")).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        if mode == "truncated":
            self.send_header("Content-Length", str(len(payload) * 4 + 100))
            self.end_headers()
            self.wfile.write(payload[:max(1, len(payload) // 2)])
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    def activity_answer(self, decoded):
        """Enciphered like the request; names the caller's mid2, which tells it that the machine is known."""
        try:
            mid2 = json.loads(decoded).get("mid2", "") if decoded else ""
        except ValueError:
            mid2 = ""
        text = json.dumps({"errno": 0, "known": 1, "mid2": mid2}, separators=(",", ":"))
        return blowfish.encrypt_text(text.encode(), ACTIVITY_KEY)

    def send_huge(self, status, size, declare):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        if declare:
            self.send_header("Content-Length", str(size))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        chunk = b'{"errno":0,"data":"' + b"1," * 32760 + b'"'
        sent = 0
        try:
            while sent < size and not self.server.stopping.is_set():
                part = chunk[:size - sent]
                self.wfile.write(part)
                sent += len(part)
        except OSError:
            pass
        self.close_connection = True

    def send_gzip_bomb(self, status, size):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            for piece in GzipBomb.of(size).pieces():
                if self.server.stopping.is_set():
                    break
                self.wfile.write(piece)
        except OSError:
            pass
        self.close_connection = True

    def send_redirect(self, status, location):
        self.send_response(status)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_endless(self, status):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(b'{"errno":0,"data":"')
            while not self.server.stopping.is_set():
                self.wfile.write(b"1,2,")
                self.wfile.flush()
                time.sleep(0.05)
        except OSError:
            pass
        self.close_connection = True

    def control(self, url, body):
        if url.path == "/__control/answer":
            wanted = json.loads(body or b"{}")
            path = wanted.pop("path", "")
            with self.server.answers_lock:
                if wanted.get("mode") == "default":
                    self.server.answers.pop(path, None)
                else:
                    self.server.answers[path] = wanted
            return self.reply({"ok": 1})
        if url.path == "/__control/reset":
            with self.server.answers_lock:
                self.server.answers.clear()
            self.server.log.clear()
            retention.reset()
            return self.reply({"ok": 1})
        if url.path == "/__control/requests":
            path = urllib.parse.parse_qs(url.query).get("path", [None])[0]
            return self.reply([row_as_json(r) for r in self.server.log.rows(path)])
        self.reply({"error": "unknown control"}, 404)

    def reply(self, value, status=200):
        payload = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)


def serve(port, db_path):
    server = Services(port, db_path)

    def stop(*_):
        server.stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    server.serve_forever(poll_interval=0.2)


def accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


def up(state, port):
    os.makedirs(state, exist_ok=True)
    down(state)
    db = os.path.join(state, "requests.sqlite")
    if os.path.exists(db):
        os.remove(db)
    if accepts(port):
        sys.exit(f"korvel_services: port {port} is already in use")
    with open(os.path.join(state, "services.out"), "wb") as out:
        child = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", "--port", str(port), "--db", db],
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=out, start_new_session=True)
    with open(os.path.join(state, "services.pid"), "w") as f:
        f.write(str(child.pid))
    for _ in range(100):
        if accepts(port):
            print(f"korvel_services: serving on 127.0.0.1:{port}, requests in {db}")
            return
        if child.poll() is not None:
            break
        time.sleep(0.1)
    sys.exit("korvel_services: the server did not start (see services.out)")


def down(state):
    pid_file = os.path.join(state, "services.pid")
    if not os.path.exists(pid_file):
        return
    with open(pid_file) as f:
        pid = int(f.read().strip() or 0)
    os.remove(pid_file)
    try:
        os.kill(pid, signal.SIGTERM)
        for _ in range(50):
            os.kill(pid, 0)
            time.sleep(0.1)
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def dump(db_path, path):
    if not os.path.exists(db_path):
        print("no request reached the services")
        return
    rows = RequestLog(db_path).rows(path)
    print(f"{len(rows)} request(s) reached the services")
    for row in rows:
        stamp = time.strftime("%H:%M:%S", time.localtime(row["time"]))
        line = f"{stamp} {row['method']} {row['host']}{row['path']}"
        if row["query"]:
            line += "?" + row["query"]
        print(line)
        body = (row["body"] or b"").decode("utf-8", "replace")
        if body:
            print("    body: " + (body if len(body) <= 300 else body[:300] + "..."))
        if row["decoded"]:
            print("    deciphered: " + row["decoded"])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["serve", "up", "down", "dump"])
    parser.add_argument("--port", type=int, default=18470)
    parser.add_argument("--db", default="requests.sqlite")
    parser.add_argument("--state", default=".")
    parser.add_argument("--path")
    args = parser.parse_args()
    if args.command == "serve":
        serve(args.port, args.db)
    elif args.command == "up":
        up(args.state, args.port)
    elif args.command == "down":
        down(args.state)
    else:
        dump(args.db, args.path)


if __name__ == "__main__":
    main()
