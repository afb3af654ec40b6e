#!/usr/bin/env python3
"""Checks that gen_blocks.py refuses a catalogue that does not hold together.

Each case copies blocks/data, breaks one thing and expects the generator to
stop with a message naming it.
Usage: blocks_gen_test.py <blocks/data> <block registry kind list>
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile

GENERATOR = pathlib.Path(__file__).with_name("gen_blocks.py")


def run(data, registry):
    return subprocess.run([sys.executable, str(GENERATOR), "--data", str(data), "--registry-kinds", str(registry),
                           "--check"], capture_output=True, text=True)


def edit(path, old, new):
    text = path.read_text(encoding="utf-8")
    if old not in text:
        raise SystemExit(f"{path.name} has no {old!r} to break")
    path.write_text(text.replace(old, new, 1), encoding="utf-8")


CASES = [
    # (what is broken, file, old text, new text, expected words in the message)
    ("a kind renamed in the registry", "registry", "\nfirefly_bush", "\nfirefly_bushes", "kind 1195"),
    ("a kind missing in the registry", "registry", "\nfirefly_bush", "", "the block registry has 1195 kinds"),
    ("a kind's layout changed", "kinds.tsv", "49\toak_log\t3", "49\toak_log\t2", "layout"),
    ("a layout's state count", "layouts.tsv", "3\t3\t58\taxis:Axis:3", "3\t4\t58\taxis:Axis:3", "layout 3"),
    ("a value type's values", "value_types.tsv", "Axis\taxis\tx y z", "Axis\taxis\tx y z w", "values"),
    ("a kind in two behaviour rows", "behaviors.tsv", "0.6\t0\t0\tabsent\tfalse\t161\tair,",
     "0.6\t0\t0\tabsent\tfalse\t162\tair,stone,", "two behaviour records"),
    ("a default rule for nothing", "defaults.tsv", "bottom\ttrue\tpale_moss_carpet", "bottom\ttrue\tno_such_kind",
     "applies to no kind"),
    ("a changed total", "expected_counts.tsv", "states\t32366", "states\t32367", "states"),
]


def main():
    data, registry = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    failures = 0
    if run(data, registry).returncode != 0:
        print("the committed catalogue is refused")
        return 1
    for what, target, old, new, words in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            copy = pathlib.Path(tmp) / "data"
            shutil.copytree(data, copy)
            kinds = pathlib.Path(tmp) / "block_kinds.txt"
            shutil.copy(registry, kinds)
            edit(kinds if target == "registry" else copy / target, old, new)
            result = run(copy, kinds)
            if result.returncode == 0 or words not in result.stderr:
                print(f"{what}: not refused as expected: {result.stderr.strip()!r}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
