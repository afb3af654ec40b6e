#!/usr/bin/env python3
"""A scripted HTTP/1.1 server for the launcher's fault tests.

Usage: fault_server.py SCRIPT.json PORT_FILE REQUEST_LOG

It listens on a free port of 127.0.0.1, writes that port (and a line feed) to
PORT_FILE, and appends one JSON line per request to REQUEST_LOG:
{"method": ..., "path": ..., "peer": the client's port,
"headers": {lower-case name: value}}.

SCRIPT.json is {"routes": {"/path": [step, step, ...]}}. The n-th request of a
path is answered by its n-th step; the last step repeats. Unknown paths get 404.
A step is an object with any of:
  "status"         status code (default 200)
  "headers"        extra headers, {name: value}
  "body"           body text (UTF-8); "body_file" a file's bytes instead;
                   "body_size" a body of that many bytes of a fixed pattern
  "length"         the Content-Length to announce in place of the true one
  "no_length"      true: no Content-Length; the connection closes after the body
  "ranges"         true: honour "Range: bytes=N-" (206 with Content-Range, 416
                   past the end); If-Range must equal the step's ETag or
                   Last-Modified header, else the whole body is sent (200)
  "range_start"    the first byte announced in Content-Range, in place of N
  "stall"          seconds to wait before answering at all
  "cut_after"      send only this many body bytes, then drop the connection
  "stall_after"    with "cut_after": wait this long before dropping
  "chunked"        true: the body in chunked encoding, no Content-Length; with
                   "cut_after" the stream breaks off inside its one chunk
  "trickle"        seconds between body bytes: the body is sent one byte at
                   a time (the peer may give up first)
"""

import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def pattern(n):
    unit = bytes(range(256))
    return (unit * (n // 256 + 1))[:n]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "fault"
    sys_version = ""

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer(head=False)

    def do_HEAD(self):
        self.answer(head=True)

    def answer(self, head):
        srv = self.server
        path = self.path
        with srv.lock:
            line = json.dumps({"method": self.command, "path": path,
                               "peer": self.client_address[1],
                               "headers": {k.lower(): v for k, v in self.headers.items()}})
            with open(srv.log_path, "a") as log:
                log.write(line + "\n")
            steps = srv.routes.get(path)
            if steps is None:
                step = {"status": 404, "body": "not found"}
            else:
                n = srv.counts.get(path, 0)
                srv.counts[path] = n + 1
                step = steps[min(n, len(steps) - 1)]

        if step.get("stall"):
            time.sleep(step["stall"])

        if "body_file" in step:
            with open(step["body_file"], "rb") as f:
                body = f.read()
        elif "body_size" in step:
            body = pattern(step["body_size"])
        else:
            body = step.get("body", "").encode("utf-8")

        status = step.get("status", 200)
        headers = dict(step.get("headers", {}))
        total = len(body)
        if step.get("ranges") and status == 200:
            rng = self.headers.get("Range")
            if_range = self.headers.get("If-Range")
            validators = [headers.get("ETag"), headers.get("Last-Modified")]
            if rng and rng.startswith("bytes=") and rng.endswith("-") and (
                    if_range is None or if_range in validators):
                start = int(rng[len("bytes="):-1])
                if start >= total:
                    status = 416
                    headers["Content-Range"] = "bytes */%d" % total
                    body = b""
                else:
                    status = 206
                    shown = step.get("range_start", start)
                    headers["Content-Range"] = "bytes %d-%d/%d" % (shown, total - 1, total)
                    body = body[start:]

        self.send_response(status)
        for k, v in headers.items():
            self.send_header(k, v)
        close = bool(step.get("no_length"))
        chunked = bool(step.get("chunked"))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif not close:
            self.send_header("Content-Length", str(step.get("length", len(body))))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        if head:
            return
        if chunked:
            self.wfile.write(b"%x\r\n" % len(body))
            cut = step.get("cut_after")
            if cut is not None:
                self.wfile.write(body[:cut])
                self.wfile.flush()
                self.close_connection = True
                return
            self.wfile.write(body + b"\r\n0\r\n\r\n")
            return
        cut = step.get("cut_after")
        if cut is not None:
            self.wfile.write(body[:cut])
            self.wfile.flush()
            if step.get("stall_after"):
                time.sleep(step["stall_after"])
            self.close_connection = True
            return
        if step.get("trickle"):
            try:
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(step["trickle"])
            except OSError:
                self.close_connection = True
                return
        else:
            self.wfile.write(body)
        if close:
            self.close_connection = True


def main():
    script_path, port_file, log_path = sys.argv[1:4]
    with open(script_path) as f:
        script = json.load(f)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.routes = script.get("routes", {})
    server.counts = {}
    server.lock = threading.Lock()
    server.log_path = log_path
    open(log_path, "a").close()
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % server.server_address[1])
    import os
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
