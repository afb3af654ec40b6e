#!/usr/bin/env python3
"""A scripted DNS responder on 127.0.0.1 (UDP) for the resolver's tests.

Usage: dns_responder.py [--port N] [--log FILE] [--answer QNAME QTYPE RTYPE VALUE]...
Each --answer adds one record, in the given order, to the answer for a
question (QNAME, QTYPE); RTYPE is A, AAAA, CNAME or SRV. VALUE is an
address, a name, or "PRIORITY WEIGHT PORT TARGET" for SRV. A question
without answers gets NXDOMAIN. Every question is appended to the log file
as "QNAME QTYPE". It prints "listening on PORT" once ready and stops when
standard input closes (with --stop-on-stdin-close) or after --lifetime
seconds.
"""

import argparse
import socket
import struct
import sys
import threading
import time

TYPES = {"A": 1, "CNAME": 5, "AAAA": 28, "SRV": 33}
NAMES = {v: k for k, v in TYPES.items()}


def encode_name(name):
    out = b""
    for label in name.rstrip(".").split("."):
        if label:
            out += bytes([len(label)]) + label.encode("ascii")
    return out + b"\x00"


def rdata(rtype, value):
    if rtype == "A":
        return socket.inet_pton(socket.AF_INET, value)
    if rtype == "AAAA":
        return socket.inet_pton(socket.AF_INET6, value)
    if rtype == "CNAME":
        return encode_name(value)
    priority, weight, port, target = value.split()
    return struct.pack(">HHH", int(priority), int(weight), int(port)) + encode_name(target)


def parse_question(data):
    pos, labels = 12, []
    while data[pos]:
        n = data[pos]
        labels.append(data[pos + 1:pos + 1 + n].decode("ascii", "replace"))
        pos += 1 + n
    qtype, qclass = struct.unpack(">HH", data[pos + 1:pos + 5])
    return ".".join(labels).lower(), qtype, data[12:pos + 5]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--log")
    p.add_argument("--lifetime", type=float, default=60.0)
    p.add_argument("--stop-on-stdin-close", action="store_true")
    p.add_argument("--answer", nargs=4, action="append", default=[])
    args = p.parse_args()
    table = {}
    for qname, qtype, rtype, value in args.answer:
        table.setdefault((qname.lower().rstrip("."), TYPES[qtype]), []).append((rtype, value))

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", args.port))
    sock.settimeout(0.2)
    print("listening on %d" % sock.getsockname()[1], flush=True)
    stop = threading.Event()

    def watch_stdin():
        try:
            sys.stdin.read()
        except Exception:
            pass
        stop.set()

    if args.stop_on_stdin_close:
        threading.Thread(target=watch_stdin, daemon=True).start()
    deadline = time.monotonic() + args.lifetime
    while not stop.is_set() and time.monotonic() < deadline:
        try:
            data, peer = sock.recvfrom(4096)
        except socket.timeout:
            continue
        try:
            qname, qtype, question = parse_question(data)
        except (IndexError, struct.error):
            continue
        if args.log:
            with open(args.log, "a") as log:
                log.write("%s %s\n" % (qname, NAMES.get(qtype, str(qtype))))
        answers = table.get((qname, qtype), [])
        flags = 0x8180 if answers else 0x8183
        out = data[:2] + struct.pack(">HHHHH", flags, 1, len(answers), 0, 0) + question
        for rtype, value in answers:
            body = rdata(rtype, value)
            out += b"\xc0\x0c" + struct.pack(">HHIH", TYPES[rtype], 1, 60, len(body)) + body
        sock.sendto(out, peer)


if __name__ == "__main__":
    main()
