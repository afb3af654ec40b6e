#!/usr/bin/env python3
"""A small stand-in for the network's stats service, for the launcher's tests.

Usage: stats_server.py DATA.json PORT_FILE REQUEST_LOG

Listens on a free port of 127.0.0.1, writes the port and a line feed to
PORT_FILE and appends one JSON line per request to REQUEST_LOG
({"method", "path", "headers" with lower-case names}). DATA.json:

  {"prefix": "/quenk/api",            the service's base path
   "boards": {...},                   the body of /v1/boards
   "players": {"ali_01": {"player": {...}, "drc": {...}}},   by lower-case name
   "tokens": {"tok": "ali_01"},       session tokens that /v1/me accepts
   "down": ["/v1/boards"]}            paths answering 503 {"error":"MAINTENANCE"}

/v1/boards and /v1/players/<name> carry an ETag (a digest of the body) and
answer 304 to a matching If-None-Match; /v1/players/<name> gives 400
BAD_NAME for a name outside [A-Za-z0-9_]{3,16} and 404 NOT_FOUND for an
unknown one; /v1/me gives 401 UNAUTHORIZED without a known bearer token.
The public card carries no balance; /v1/me carries the player's "drc".
"""

import hashlib
import json
import re
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NAME = re.compile(r"^[A-Za-z0-9_]{3,16}$")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, value, etag=None):
        body = json.dumps(value).encode()
        if etag and self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            return
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        if etag:
            self.send_header("ETag", etag)
        self.end_headers()
        self.wfile.write(body)

    def tagged(self, value):
        digest = hashlib.sha1(json.dumps(value, sort_keys=True).encode()).hexdigest()[:16]
        self.reply(200, value, '"%s"' % digest)

    def do_GET(self):
        data = self.server.data
        with self.server.lock:
            with open(self.server.log_path, "a") as log:
                log.write(json.dumps({"method": "GET", "path": self.path,
                                      "headers": {k.lower(): v for k, v in self.headers.items()}}) + "\n")
        prefix = data.get("prefix", "")
        if not self.path.startswith(prefix + "/v1/"):
            return self.reply(404, {"error": "NOT_FOUND"})
        path = self.path[len(prefix):]
        if path in data.get("down", []) or (path.startswith("/v1/players/") and "/v1/players/" in data.get("down", [])):
            return self.reply(503, {"error": "MAINTENANCE"})
        if path == "/v1/boards":
            return self.tagged(data.get("boards", {"kd": {}, "rating": {}}))
        if path == "/v1/me":
            auth = self.headers.get("Authorization", "")
            name = data.get("tokens", {}).get(auth[len("Bearer "):]) if auth.startswith("Bearer ") else None
            if name is None or name not in data.get("players", {}):
                return self.reply(401, {"error": "UNAUTHORIZED"})
            return self.reply(200, data["players"][name])
        if path.startswith("/v1/players/"):
            name = path[len("/v1/players/"):]
            if not NAME.match(name):
                return self.reply(400, {"error": "BAD_NAME"})
            entry = data.get("players", {}).get(name.lower())
            if entry is None:
                return self.reply(404, {"error": "NOT_FOUND"})
            return self.tagged({"player": entry.get("player")})
        self.reply(404, {"error": "NOT_FOUND"})


def main(argv):
    data_path, port_file, log_path = argv[1:4]
    with open(data_path) as f:
        data = json.load(f)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.data = data
    server.log_path = log_path
    server.lock = threading.Lock()
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % server.server_address[1])
    import os
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv)
