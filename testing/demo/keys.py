#!/usr/bin/env python3
"""The demo's own keys (test fixtures, not part of the product), made once.

  keys.py DIR [--update-key]

Makes in DIR, unless they are all there already: a certificate authority of
the demo (ca.pem), a server certificate for 127.0.0.1 that it signed
(server.pem, server.key), the Ed25519 key that signs the demo's content
list (list.key) and the minisign key pair that would sign its launcher
updates (update.pub, update.key). The authority's own key is dropped once it
has signed the server's certificate, so the authority that a demo build
trusts can vouch for nothing else. Prints the list's public key, 64
hexadecimal digits, or with --update-key the Base64 form of the update
public-key file: the launcher is built with both, and with ca.pem as an
extra certificate authority.
"""

import base64
import os
import subprocess
import sys

FILES = ("ca.pem", "server.pem", "server.key", "list.key", "update.pub", "update.key")

SERVER_EXTENSIONS = """basicConstraints=CA:FALSE
keyUsage=digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1
"""


def openssl(*args):
    return subprocess.run(["openssl", *args], capture_output=True, check=True).stdout


def make(folder):
    os.makedirs(folder, exist_ok=True)
    path = lambda name: os.path.join(folder, name)
    ec = ("-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes")
    openssl("req", "-x509", *ec, "-keyout", path("ca.key"), "-out", path("ca.pem"), "-days", "3650",
            "-subj", "/CN=QUENK demo CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign")
    openssl("req", "-new", *ec, "-keyout", path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1")
    with open(path("server.ext"), "w") as f:
        f.write(SERVER_EXTENSIONS)
    openssl("x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
            "-set_serial", "1", "-days", "3650", "-extfile", path("server.ext"), "-out", path("server.pem"))
    for scratch in ("ca.key", "server.csr", "server.ext"):
        os.remove(path(scratch))
    openssl("genpkey", "-algorithm", "ed25519", "-out", path("list.key"))
    # Without a password (-W): nothing of the demo's is secret.
    subprocess.run(["minisign", "-G", "-f", "-W", "-p", path("update.pub"), "-s", path("update.key")],
                   capture_output=True, check=True, stdin=subprocess.DEVNULL)


def ensure(folder):
    if not all(os.path.exists(os.path.join(folder, name)) for name in FILES):
        make(folder)


def public_key(folder):
    # The DER form of an Ed25519 public key ends with its 32 raw bytes.
    der = openssl("pkey", "-in", os.path.join(folder, "list.key"), "-pubout", "-outform", "DER")
    return der[-32:].hex()


def update_key(folder):
    with open(os.path.join(folder, "update.pub"), "rb") as f:
        return base64.b64encode(f.read()).decode()


def sign(folder, path):
    """The detached Ed25519 signature of the file's bytes, as 128 hexadecimal digits."""
    # openssl signs Ed25519 in one shot, which needs a file of known size.
    signature = openssl("pkeyutl", "-sign", "-rawin", "-inkey", os.path.join(folder, "list.key"), "-in", path)
    return signature.hex()


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--update-key"):
        print(__doc__, file=sys.stderr)
        return 2
    ensure(argv[1])
    print(update_key(argv[1]) if len(argv) == 3 else public_key(argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
