#!/usr/bin/env python3
"""Checks the particle definitions make_standin_jar.py lays out, on a small
package folder written here, and that two runs give the same jar byte for
byte.
Usage: standin_jar_test.py
"""

import json
import pathlib
import subprocess
import sys
import tempfile
import zipfile

GENERATOR = pathlib.Path(__file__).with_name("make_standin_jar.py")

KINDS = ["flame", "effect", "sculk_charge", "sculk_charge_pop", "splash", "soul", "smoke", "glow",
         "angry_villager"]
TEXTURES = (["flame", "angry", "generic_0", "soul_1", "splash_0", "splash_1", "splash_3",
             "sculk_charge_0", "sculk_charge_1", "sculk_charge_pop_0", "sculk_charge_pop_1",
             "glow", "glow_0"] + [f"effect_{i}" for i in range(12)])

# (particle type, the textures its definition lists, or None for no definition)
EXPECTED = [
    ("flame", ["flame"]),
    # In number order, past the single digits.
    ("effect", [f"effect_{i}" for i in range(12)]),
    # A longer type's run is not the shorter one's.
    ("sculk_charge", ["sculk_charge_0", "sculk_charge_1"]),
    ("sculk_charge_pop", ["sculk_charge_pop_0", "sculk_charge_pop_1"]),
    # A run ends at its first missing number.
    ("splash", ["splash_0", "splash_1"]),
    # A run starts at 0.
    ("soul", None),
    # A type whose textures are named otherwise.
    ("smoke", None),
    # A texture of its own name wins over a run.
    ("glow", ["glow"]),
    # A texture named after a part of its type's name (the game's angry
    # villager draws angry.png): only the type's whole name pairs.
    ("angry_villager", None),
]


def lay_out(data, out):
    kinds = data.parent / "particle_kinds.txt"
    result = subprocess.run([sys.executable, str(GENERATOR), str(data), str(out),
                             "--particle-kinds", str(kinds)], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"the generator failed: {result.stderr.strip()}")
    return out.read_bytes()


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        data = root / "26.1"
        (data / "particle").mkdir(parents=True)
        for name in ("blocks_states.json", "blocks_models.json"):
            (data / name).write_text("{}")
        (data / "items_textures.json").write_text("[]")
        # Written out of order, so the folder's listing is not the jar's.
        for name in reversed(TEXTURES):
            (data / "particle" / f"{name}.png").write_bytes(b"png " + name.encode())
        (data / "particle" / "glow.png.mcmeta").write_text("{}")
        (root / "particle_kinds.txt").write_text("\n".join(KINDS) + "\n")

        first = lay_out(data, root / "first.jar")
        if lay_out(data, root / "second.jar") != first:
            print("two runs gave different jars")
            failures += 1
        with zipfile.ZipFile(root / "first.jar") as jar:
            names = set(jar.namelist())
            for kind, textures in EXPECTED:
                entry = f"assets/minecraft/particles/{kind}.json"
                got = (json.loads(jar.read(entry))["textures"] if entry in names else None)
                want = None if textures is None else [f"minecraft:{t}" for t in textures]
                if got != want:
                    print(f"{kind}: {got} where {want} was expected")
                    failures += 1
            # A texture of no type (angry.png) makes no definition of its own.
            for name in sorted(names):
                kind = name.removeprefix("assets/minecraft/particles/").removesuffix(".json")
                if name.startswith("assets/minecraft/particles/") and kind not in KINDS:
                    print(f"{kind}: a definition of no particle type")
                    failures += 1
            if "assets/minecraft/textures/particle/splash_3.png" not in names:
                print("a texture outside every definition is not in the jar")
                failures += 1
    print(f"{failures} failure(s)" if failures else "every case passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
