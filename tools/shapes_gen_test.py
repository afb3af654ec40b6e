#!/usr/bin/env python3
"""Checks that gen_shapes.py builds the shape store from the catalogue and
stops when the catalogue brings a kind without a shape rule or rules that
give other counts than the store's.

Each case copies blocks/data and the block registry's kind list, renames one
kind in all of them (so the block catalogue still holds together) and
expects the shape generator to stop with a message naming the fault.
Usage: shapes_gen_test.py <blocks/data> <block registry kind list>
"""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

GENERATOR = pathlib.Path(__file__).with_name("gen_shapes.py")


def run(data, registry):
    return subprocess.run([sys.executable, str(GENERATOR), "--data", str(data), "--registry-kinds", str(registry)],
                          capture_output=True, text=True)


def rename_kind(data, registry, old, new):
    for path in [registry, data / "kinds.tsv", data / "behaviors.tsv"]:
        text = path.read_text(encoding="utf-8")
        changed = re.sub(rf"(?<![a-z_]){old}(?![a-z_])", new, text)
        if changed == text:
            raise SystemExit(f"{path.name} has no {old} to rename")
        path.write_text(changed, encoding="utf-8")


CASES = [
    # (what is broken, kind, new name, expected words in the message)
    ("a kind without a rule", "firefly_bush", "firefly_shrub", "no shape rule for 1 kinds: firefly_shrub"),
    ("a kind that turns into a full block", "soul_sand", "soul_sand_block", "states_full_collision: 3288"),
]


def main():
    data, registry = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    failures = []
    result = run(data, registry)
    if result.returncode != 0:
        failures.append(f"the catalogue as it is: refused with {result.stderr.strip()!r}")
    for what, old, new, words in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            copy = pathlib.Path(tmp) / "data"
            shutil.copytree(data, copy)
            kinds = pathlib.Path(tmp) / "block_kinds.txt"
            shutil.copy(registry, kinds)
            rename_kind(copy, kinds, old, new)
            result = run(copy, kinds)
            if result.returncode == 0:
                failures.append(f"{what}: accepted")
            elif words not in result.stderr:
                failures.append(f"{what}: message {result.stderr.strip()!r} lacks {words!r}")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
