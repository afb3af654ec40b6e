#!/usr/bin/env python3
"""Compiles a precompiled header set outside the compile cache and writes
the digest that the cache hashes in its place.

  pch_sum.py --root SOURCE_DIR --build BUILD_DIR -- COMPILER ARGS...

Runs the compiler as given. When it made a precompiled header (an output
ending in .gch or .pch), it writes OUTPUT.sum beside it: a SHA-256 digest of
the compile's arguments and of every file its dependency file names (each
path and contents), with SOURCE_DIR and BUILD_DIR left out of the paths.

ccache with pch_external_checksum hashes that file for each file that uses
the set, instead of the compiled set, which names the absolute paths of the
tree it was made in. So the files of another clone that use the same set
find what this one compiled, while the set itself is never taken from the
cache: one restored into another tree would name that tree's headers, and
"#pragma once" would not match them there.
"""

import hashlib
import os
import re
import subprocess
import sys


def depfile_paths(text):
    """The prerequisites of a make rule as the compiler writes it."""
    body = text.replace("\\\n", " ")
    body = body.split(":", 1)[1] if ":" in body else ""
    paths, current, i = [], "", 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body) and body[i + 1] in " #":
            current += body[i + 1]
            i += 2
            continue
        if c.isspace():
            if current:
                paths.append(current)
            current = ""
        else:
            current += c
        i += 1
    if current:
        paths.append(current)
    return paths


def option_value(args, name):
    for i, arg in enumerate(args[:-1]):
        if arg == name:
            return args[i + 1]
    return None


def main(argv):
    if len(argv) < 7 or argv[1] != "--root" or argv[3] != "--build" or argv[5] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    root, build, command = argv[2], argv[4], argv[6:]
    output, depfile = option_value(command, "-o"), option_value(command, "-MF")
    made_set = bool(output and output.endswith((".gch", ".pch")) and depfile)
    if made_set and os.path.exists(output + ".sum"):
        # Never left to stand for a set that is being replaced.
        os.remove(output + ".sum")
    code = subprocess.run(command).returncode
    if code != 0 or not made_set:
        return code

    def portable(text):
        # The build folder first: it usually lies inside the source tree.
        for prefix, name in ((os.path.abspath(build), "<build>"), (os.path.abspath(root), "<source>")):
            text = re.sub(re.escape(prefix) + r"(?=/|$)", name, text)
        return text

    digest = hashlib.sha256()
    for arg in command:
        digest.update(portable(arg).encode() + b"\0")
    with open(depfile, encoding="utf-8") as f:
        paths = depfile_paths(f.read())
    for path in paths:
        full = os.path.abspath(path)
        with open(full, "rb") as f:
            contents = f.read()
        digest.update(portable(full).encode() + b"\0" + hashlib.sha256(contents).digest())
    temporary = f"{output}.sum.{os.getpid()}"
    with open(temporary, "w") as f:
        f.write(digest.hexdigest() + "\n")
    os.replace(temporary, output + ".sum")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
