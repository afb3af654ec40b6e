#!/usr/bin/env python3
"""Scripted HTTP test server for the launcher's stats service and update feed.

Start: stats_server.py [--tls CERT KEY] ; prints "PORT <n>" on stdout once it
listens on 127.0.0.1 (a free port), then serves until stdin closes or it is
killed.

Control (plain requests to the same server):
  POST /__script    body {"routes": {"/path": [response, ...]}} replaces the
                    script; each request to a path takes the next response of
                    its list, the last one repeats.
  GET  /__requests  the requests seen so far (method, path, headers with
                    lower-case names), oldest first.
  POST /__reset     forgets the requests seen.

A response: {"status": 200, "reason": "OK", "headers": {...},
  "body": "text" | "body_file": "path" | "body_size": n (that many "x"),
  "chunked": false (no Content-Length, chunked transfer),
  "chunk": 65536 (bytes per write), "delay": 0 (seconds before the head),
  "stall": 0 (seconds to stall after the first chunk of the body)}
Unknown paths answer 404 with an empty body.
"""
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.routes = {}
        self.cursor = {}
        self.requests = []

    def next_response(self, path):
        with self.lock:
            responses = self.routes.get(path)
            if not responses:
                return None
            i = self.cursor.get(path, 0)
            self.cursor[path] = i + 1
            return responses[min(i, len(responses) - 1)]


STATE = State()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def _read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _send_json(self, status, value):
        data = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        body = self._read_body()
        if self.path == "/__script":
            script = json.loads(body or b"{}")
            with STATE.lock:
                STATE.routes = script.get("routes", {})
                STATE.cursor = {}
            return self._send_json(200, {"ok": True})
        if self.path == "/__reset":
            with STATE.lock:
                STATE.requests = []
            return self._send_json(200, {"ok": True})
        self._serve()

    def do_GET(self):
        if self.path == "/__requests":
            with STATE.lock:
                return self._send_json(200, list(STATE.requests))
        self._serve()

    def do_HEAD(self):
        self._serve(head=True)

    def _serve(self, head=False):
        with STATE.lock:
            STATE.requests.append({
                "method": self.command,
                "path": self.path,
                "headers": {k.lower(): v for k, v in self.headers.items()},
            })
        response = STATE.next_response(self.path)
        if response is None:
            response = {"status": 404}
        if response.get("delay"):
            time.sleep(response["delay"])
        if "body_file" in response:
            with open(response["body_file"], "rb") as f:
                body = f.read()
        elif "body_size" in response:
            body = b"x" * response["body_size"]
        else:
            body = response.get("body", "").encode()
        status = response.get("status", 200)
        self.send_response(status, response.get("reason"))
        for name, value in response.get("headers", {}).items():
            self.send_header(name, value)
        chunked = response.get("chunked", False) and status != 304
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif status != 304:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if head or status == 304:
            return
        step = max(1, response.get("chunk", 65536))
        for i in range(0, len(body), step):
            piece = body[i:i + step]
            if chunked:
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            else:
                self.wfile.write(piece)
            self.wfile.flush()
            if i == 0 and response.get("stall"):
                time.sleep(response["stall"])
        if chunked:
            self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()


def main(argv):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(argv) >= 4 and argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(argv[2], argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Ends when the test that started it closes our stdin (or exits).
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass
    server.shutdown()


if __name__ == "__main__":
    main(sys.argv)
