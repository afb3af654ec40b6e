#!/usr/bin/env python3
"""Lays the data/26.1 folder of the npm package minecraft-assets out as a
client jar, for the benchmarks and end-to-end tests that need real game
resources (the real client jar cannot be fetched here).

  make_standin_jar.py DATA_DIR OUT_JAR [OUTLINE_FONT]

DATA_DIR is the package's data/26.1 folder; OUT_JAR is written whole
(through a temporary file); OUTLINE_FONT, a TrueType file, covers the
characters beyond the ASCII page (Turkish letters among them). The jar holds:
  version.json                                 the game version and pack format
  assets/minecraft/blockstates/<name>.json     from blocks_states.json
  assets/minecraft/models/block/<name>.json    from blocks_models.json
  assets/minecraft/textures/block/...          from blocks/
  assets/minecraft/textures/item/...           from items/
  assets/minecraft/textures/<dir>/...          every other image folder
  assets/minecraft/font/default.json           written here: the package has none
  assets/minecraft/font/include/outline.json    with OUTLINE_FONT: its outline provider,
  assets/minecraft/font/outline.ttf             which default.json references

Entries are sorted and carry a fixed time stamp, so the same input gives the
same jar byte for byte.
"""

import json
import os
import sys
import zipfile

# The package's file names that are its own indexes, not game files.
PACKAGE_INDEXES = {"blocks_models.json", "blocks_states.json", "blocks_textures.json",
                   "items_textures.json", "texture_content.json"}
# Folders whose name differs from the jar's texture folder.
TEXTURE_FOLDERS = {"blocks": "block", "items": "item"}

VERSION = {
    "id": "26.2",
    "name": "26.2",
    "stable": True,
    "pack_version": {"resource_major": 88, "resource_minor": 0, "data_major": 88, "data_minor": 0},
}


def default_font(outline):
    """The default font: a space provider and the ASCII glyph page, whose
    printable characters stand at their own code in rows 2 to 7 of the 16 x 16
    grid, then with an outline font a reference to the font that draws every
    other character from it. Cells whose glyph is not known here are
    "\\u0000" (no glyph)."""
    rows = []
    for row in range(16):
        cells = []
        for column in range(16):
            code = row * 16 + column
            cells.append(chr(code) if 0x20 <= code < 0x7F else "\u0000")
        rows.append("".join(cells))
    providers = [
        {"type": "space", "advances": {" ": 4, "\u200c": 0}},
        {"type": "bitmap", "file": "minecraft:font/ascii.png", "ascent": 7, "chars": rows},
    ]
    if outline:
        providers.append({"type": "reference", "id": "minecraft:include/outline"})
    return {"providers": providers}


def outline_font():
    """The outline provider: about the ASCII page's cap height of 7 pixels,
    drawn at twice the resolution."""
    return {
        "providers": [
            {"type": "ttf", "file": "minecraft:outline.ttf", "size": 10, "oversample": 2,
             "shift": [0, 0]},
        ]
    }


def json_bytes(value):
    return (json.dumps(value, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def entries(data_dir, outline):
    """(name in the jar, bytes) of every file, in no particular order."""
    yield "version.json", json_bytes(VERSION)
    yield "assets/minecraft/font/default.json", json_bytes(default_font(outline))
    if outline:
        yield "assets/minecraft/font/include/outline.json", json_bytes(outline_font())
        with open(outline, "rb") as f:
            yield "assets/minecraft/font/outline.ttf", f.read()
    with open(os.path.join(data_dir, "blocks_states.json"), encoding="utf-8") as f:
        for name, definition in json.load(f).items():
            yield f"assets/minecraft/blockstates/{name}.json", json_bytes(definition)
    with open(os.path.join(data_dir, "blocks_models.json"), encoding="utf-8") as f:
        for name, model in json.load(f).items():
            yield f"assets/minecraft/models/block/{name}.json", json_bytes(model)
    for top in sorted(os.listdir(data_dir)):
        source = os.path.join(data_dir, top)
        if not os.path.isdir(source):
            if top not in PACKAGE_INDEXES:
                raise SystemExit(f"make_standin_jar: unexpected file {source}")
            continue
        folder = TEXTURE_FOLDERS.get(top, top)
        for directory, _, files in os.walk(source):
            for file in files:
                path = os.path.join(directory, file)
                relative = os.path.relpath(path, source).replace(os.sep, "/")
                with open(path, "rb") as f:
                    yield f"assets/minecraft/textures/{folder}/{relative}", f.read()


def main(argv):
    if len(argv) not in (3, 4):
        raise SystemExit(__doc__)
    data_dir, out = argv[1], argv[2]
    outline = argv[3] if len(argv) == 4 else None
    files = {}
    for name, data in entries(data_dir, outline):
        if name in files:
            raise SystemExit(f"make_standin_jar: {name} is written twice")
        files[name] = data
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    temporary = out + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as jar:
        jar.comment = b"quenk stand-in client jar (minecraft-assets 1.19.0, data/26.1)"
        for name in sorted(files):
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            jar.writestr(info, files[name])
    os.replace(temporary, out)


if __name__ == "__main__":
    main(sys.argv)
