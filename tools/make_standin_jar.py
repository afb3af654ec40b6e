#!/usr/bin/env python3
"""Lays the data/26.1 folder of the npm package minecraft-assets out as a
client jar, for the demo, the benchmarks and the end-to-end tests that need
real game resources (the real client jar cannot be fetched here).

  make_standin_jar.py DATA_DIR OUT_JAR [--font TTF] [--language FILE] [--particle-kinds FILE]

DATA_DIR is the package's data/26.1 folder; OUT_JAR is written whole
(through a temporary file). TTF, a TrueType file, draws the letters of the
client's Turkish texts that the ASCII page lacks into a bitmap page (the
menus read bitmap pages only) and covers every other character as the
default font's outline provider. FILE is the game's English language file;
the particle kinds' FILE lists the game's particle types, one a line.
The jar holds:
  version.json                                 the game version and pack format
  assets/minecraft/blockstates/<name>.json     from blocks_states.json
  assets/minecraft/models/block/<name>.json    from blocks_models.json
  assets/minecraft/items/<name>.json           for every item of items_textures.json:
  assets/minecraft/models/item/<name>.json     its block's model, or a flat one of its texture
  assets/minecraft/models/item/generated.json  the flat items' parents
  assets/minecraft/models/item/handheld.json
  assets/minecraft/textures/block/...          from blocks/
  assets/minecraft/textures/item/...           from items/
  assets/minecraft/textures/<dir>/...          every other image folder
  assets/minecraft/particles/<type>.json       with the particle kinds: the type's textures
  assets/minecraft/lang/en_us.json             with FILE: the language file
  assets/minecraft/font/default.json           written here: the package has none
  assets/minecraft/textures/font/turkish.png   with TTF: the page of the letters beyond ASCII,
  assets/minecraft/font/include/outline.json   the outline provider
  assets/minecraft/font/outline.ttf            and its font, which default.json references

Entries are sorted and carry a fixed time stamp, so the same input gives the
same jar byte for byte.
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import struct
import sys
import zipfile
import zlib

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

# Every character of the client's Turkish texts beyond ASCII (its menus,
# HUD, status and error texts): the Turkish letters and the few signs the
# texts use. Whatever else a server sends comes from the outline font.
TURKISH_PAGE = "çğıöşüÇĞİÖŞÜ×–…"
# The page's cells: 12 pixels high, 10 of them above the baseline, so that
# the marks over capitals and the cedillas under the line fit beside the
# ASCII page's 7-pixel capitals. DejaVu Sans at 9 pixels has those capitals
# and the ASCII page's 5-pixel small letters.
PAGE_COLUMNS, CELL_WIDTH, CELL_HEIGHT, CELL_ASCENT, GLYPH_PIXELS = 16, 8, 12, 10, 9


def default_font(page, outline):
    """The default font: a space provider and the ASCII glyph page, whose
    printable characters stand at their own code in rows 2 to 7 of the 16 x 16
    grid, then the Turkish page, then with an outline font a reference to the
    font that draws every other character from it. Cells whose glyph is not
    known here are "\\u0000" (no glyph)."""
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
    if page:
        providers.append({"type": "bitmap", "file": "minecraft:font/turkish.png",
                          "height": CELL_HEIGHT, "ascent": CELL_ASCENT, "chars": page_rows()})
    if outline:
        providers.append({"type": "reference", "id": "minecraft:include/outline"})
    return {"providers": providers}


def page_rows():
    cells = TURKISH_PAGE + "\u0000" * (-len(TURKISH_PAGE) % PAGE_COLUMNS)
    return [cells[i:i + PAGE_COLUMNS] for i in range(0, len(cells), PAGE_COLUMNS)]


def outline_font():
    """The outline provider: about the ASCII page's cap height of 7 pixels,
    drawn at twice the resolution."""
    return {
        "providers": [
            {"type": "ttf", "file": "minecraft:outline.ttf", "size": 10, "oversample": 2,
             "shift": [0, 0]},
        ]
    }


class _Generic(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("finalizer", ctypes.c_void_p)]


class _Bitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte),
                ("palette", ctypes.c_void_p)]


class _GlyphSlot(ctypes.Structure):
    # FreeType's FT_GlyphSlotRec up to the fields read here.
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p), ("next", ctypes.c_void_p),
                ("glyph_index", ctypes.c_uint), ("generic", _Generic),
                ("metrics", ctypes.c_long * 8), ("linear_advances", ctypes.c_long * 2),
                ("advance", ctypes.c_long * 2), ("format", ctypes.c_uint), ("bitmap", _Bitmap),
                ("bitmap_left", ctypes.c_int), ("bitmap_top", ctypes.c_int)]


class _Face(ctypes.Structure):
    # FreeType's FT_FaceRec up to its glyph slot.
    _fields_ = [("counts", ctypes.c_long * 5), ("family_name", ctypes.c_char_p),
                ("style_name", ctypes.c_char_p), ("num_fixed_sizes", ctypes.c_int),
                ("available_sizes", ctypes.c_void_p), ("num_charmaps", ctypes.c_int),
                ("charmaps", ctypes.c_void_p), ("generic", _Generic), ("bbox", ctypes.c_long * 4),
                ("units_per_em", ctypes.c_ushort), ("metrics", ctypes.c_short * 7),
                ("glyph", ctypes.POINTER(_GlyphSlot))]


FT_LOAD_RENDER = 1 << 2
FT_LOAD_TARGET_MONO = 2 << 16
FT_PIXEL_MODE_MONO = 1


def draw_page(font_path):
    """The Turkish page as RGBA rows: each letter drawn in one colour from the
    TrueType font by FreeType's hinted monochrome rasteriser (crisp pixels,
    as the ASCII page's), its leftmost pixel at the cell's left edge and its
    baseline CELL_ASCENT rows down."""
    name = ctypes.util.find_library("freetype")
    if name is None:
        raise SystemExit("make_standin_jar: FreeType (libfreetype6) is missing")
    ft = ctypes.CDLL(name)
    library = ctypes.c_void_p()
    face = ctypes.POINTER(_Face)()
    if ft.FT_Init_FreeType(ctypes.byref(library)) != 0:
        raise SystemExit("make_standin_jar: FreeType did not start")
    try:
        if ft.FT_New_Face(library, os.fsencode(font_path), ctypes.c_long(0), ctypes.byref(face)) != 0:
            raise SystemExit(f"make_standin_jar: {font_path} is no font FreeType reads")
        ft.FT_Set_Pixel_Sizes(face, ctypes.c_uint(0), ctypes.c_uint(GLYPH_PIXELS))
        rows = page_rows()
        width, height = PAGE_COLUMNS * CELL_WIDTH, len(rows) * CELL_HEIGHT
        pixels = bytearray(width * height * 4)
        for r, row in enumerate(rows):
            for c, char in enumerate(row):
                if char == "\u0000":
                    continue
                flags = ctypes.c_int32(FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)
                if ft.FT_Load_Char(face, ctypes.c_ulong(ord(char)), flags) != 0:
                    raise SystemExit(f"make_standin_jar: {font_path} has no glyph for {char!r}")
                slot = face.contents.glyph.contents
                bitmap = slot.bitmap
                if bitmap.pixel_mode != FT_PIXEL_MODE_MONO:
                    raise SystemExit(f"make_standin_jar: {char!r} was not drawn in one colour")
                on = [[(bitmap.buffer[y * bitmap.pitch + x // 8] >> (7 - x % 8)) & 1
                       for x in range(bitmap.width)] for y in range(bitmap.rows)]
                left = min((x for line in on for x, bit in enumerate(line) if bit), default=0)
                top = CELL_ASCENT - slot.bitmap_top
                for y, line in enumerate(on):
                    for x, bit in enumerate(line):
                        cx, cy = x - left, top + y
                        if not bit:
                            continue
                        if not (0 <= cx < CELL_WIDTH and 0 <= cy < CELL_HEIGHT):
                            raise SystemExit(f"make_standin_jar: {char!r} does not fit its cell")
                        at = ((r * CELL_HEIGHT + cy) * width + c * CELL_WIDTH + cx) * 4
                        pixels[at:at + 4] = b"\xff\xff\xff\xff"
        return png(width, height, bytes(pixels))
    finally:
        if face:
            ft.FT_Done_Face(face)
        ft.FT_Done_FreeType(library)


def png(width, height, rgba):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    stride = width * 4
    raw = b"".join(b"\x00" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# The parents of the flat item models. Their hand and ground transforms are
# the ones a held or dropped flat item is drawn with.
GENERATED_ITEM = {
    "parent": "builtin/generated",
    "gui_light": "front",
    "display": {
        "ground": {"rotation": [0, 0, 0], "translation": [0, 2, 0], "scale": [0.5, 0.5, 0.5]},
        "head": {"rotation": [0, 180, 0], "translation": [0, 13, 7], "scale": [1, 1, 1]},
        "thirdperson_righthand": {"rotation": [0, 0, 0], "translation": [0, 3, 1],
                                  "scale": [0.55, 0.55, 0.55]},
        "firstperson_righthand": {"rotation": [0, -90, 25], "translation": [1.13, 3.2, 1.13],
                                  "scale": [0.68, 0.68, 0.68]},
        "fixed": {"rotation": [0, 180, 0], "scale": [1, 1, 1]},
    },
}
HANDHELD_ITEM = {
    "parent": "minecraft:item/generated",
    "display": {
        "thirdperson_righthand": {"rotation": [0, -90, 55], "translation": [0, 4, 0.5],
                                  "scale": [0.85, 0.85, 0.85]},
        "thirdperson_lefthand": {"rotation": [0, 90, -55], "translation": [0, 4, 0.5],
                                 "scale": [0.85, 0.85, 0.85]},
        "firstperson_righthand": {"rotation": [0, -90, 25], "translation": [1.13, 3.2, 1.13],
                                  "scale": [0.68, 0.68, 0.68]},
        "firstperson_lefthand": {"rotation": [0, 90, -25], "translation": [1.13, 3.2, 1.13],
                                 "scale": [0.68, 0.68, 0.68]},
    },
}
HANDHELD_SUFFIXES = ("_sword", "_axe", "_pickaxe", "_shovel", "_hoe", "_spear")
HANDHELD_NAMES = {"stick", "bone", "blaze_rod", "breeze_rod", "mace", "debug_stick"}
# Block models that a player sees as a flat picture in the hand and the
# hotbar: plants, torches and rails.
FLAT_BLOCK_PARENTS = {"cross", "tinted_cross", "template_torch", "rail_flat", "crop"}
# What a tinted block item (grass, leaves, vines) is coloured with: the
# grass colour of a temperate biome.
GRASS_TINT = {"type": "minecraft:grass", "temperature": 0.5, "downfall": 1.0}


def short_name(reference):
    name = reference.split(":", 1)[-1]
    return name.split("/", 1)[1] if name.startswith("block/") else name


def item_texture(reference):
    """The jar's texture id of a package texture reference ("minecraft:items/x",
    "block/x"), or None for none."""
    if not reference:
        return None
    name = reference.split(":", 1)[-1]
    folder, _, rest = name.partition("/")
    if not rest or folder not in ("block", "items"):
        return None
    return f"minecraft:{TEXTURE_FOLDERS.get(folder, folder)}/{rest}"


def block_model_chain(models, name):
    chain = []
    while name in models and name not in chain and len(chain) < 32:
        chain.append(name)
        parent = models[name].get("parent")
        name = short_name(parent) if parent else None
    return chain


def item_model(item, models):
    """The item model of one entry of items_textures.json, or None when the
    package has nothing to draw it with."""
    name, texture = item["name"], item_texture(item["texture"])
    block = item["model"]
    if texture is None or not texture.startswith("minecraft:item/"):
        chain = block_model_chain(models, f"{block}_inventory") or block_model_chain(models, block)
        flat = any(short_name(m) in FLAT_BLOCK_PARENTS for m in chain)
        faces = [face for m in chain for element in models[m].get("elements", [])
                 for face in element.get("faces", {}).values()]
        if flat and texture is not None:
            return ({"parent": "minecraft:item/generated", "textures": {"layer0": texture}},
                    "tinted_cross" in map(short_name, chain))
        if chain and faces:
            return {"parent": f"minecraft:block/{chain[0]}"}, any("tintindex" in f for f in faces)
        if chain:
            # Chests, heads, beds and the like: the game draws them with
            # renderers of their own, which the package has no data for.
            return None
    if texture is None:
        return None
    handheld = name.endswith(HANDHELD_SUFFIXES) or name in HANDHELD_NAMES
    parent = "minecraft:item/handheld" if handheld else "minecraft:item/generated"
    return {"parent": parent, "textures": {"layer0": texture}}, False


def item_entries(data_dir, models):
    yield "assets/minecraft/models/item/generated.json", json_bytes(GENERATED_ITEM)
    yield "assets/minecraft/models/item/handheld.json", json_bytes(HANDHELD_ITEM)
    with open(os.path.join(data_dir, "items_textures.json"), encoding="utf-8") as f:
        items = json.load(f)
    for item in items:
        made = item_model(item, models)
        if made is None:
            continue
        model, tinted = made
        name = item["name"]
        definition = {"type": "minecraft:model", "model": f"minecraft:item/{name}"}
        if tinted:
            definition["tints"] = [GRASS_TINT]
        yield f"assets/minecraft/models/item/{name}.json", json_bytes(model)
        yield f"assets/minecraft/items/{name}.json", json_bytes({"model": definition})


def particle_entries(particle_dir, kinds_file):
    """The definition of each particle type whose textures are named after it,
    as the game's jar pairs them: `<type>.png` alone, or the run `<type>_0.png`,
    `<type>_1.png`, ... up to the first missing number. The package names many
    other types' textures otherwise (smoke's are generic_*), which no name
    ties to their type, so those types stay without one."""
    with open(kinds_file, encoding="utf-8") as f:
        kinds = [line.strip() for line in f if line.strip()]
    names = set()
    if os.path.isdir(particle_dir):
        names = {file[:-len(".png")] for file in os.listdir(particle_dir) if file.endswith(".png")}
    for kind in kinds:
        if kind in names:
            textures = [kind]
        else:
            textures = []
            while f"{kind}_{len(textures)}" in names:
                textures.append(f"{kind}_{len(textures)}")
        if textures:
            yield (f"assets/minecraft/particles/{kind}.json",
                   json_bytes({"textures": [f"minecraft:{t}" for t in textures]}))


def json_bytes(value):
    return (json.dumps(value, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def entries(data_dir, font, language, particle_kinds):
    """(name in the jar, bytes) of every file, in no particular order."""
    yield "version.json", json_bytes(VERSION)
    if particle_kinds:
        yield from particle_entries(os.path.join(data_dir, "particle"), particle_kinds)
    yield "assets/minecraft/font/default.json", json_bytes(default_font(font, font))
    if font:
        yield "assets/minecraft/textures/font/turkish.png", draw_page(font)
        yield "assets/minecraft/font/include/outline.json", json_bytes(outline_font())
        with open(font, "rb") as f:
            yield "assets/minecraft/font/outline.ttf", f.read()
    if language:
        with open(language, encoding="utf-8") as f:
            yield "assets/minecraft/lang/en_us.json", json_bytes(json.load(f))
    with open(os.path.join(data_dir, "blocks_states.json"), encoding="utf-8") as f:
        for name, definition in json.load(f).items():
            yield f"assets/minecraft/blockstates/{name}.json", json_bytes(definition)
    with open(os.path.join(data_dir, "blocks_models.json"), encoding="utf-8") as f:
        models = json.load(f)
    for name, model in models.items():
        yield f"assets/minecraft/models/block/{name}.json", json_bytes(model)
    yield from item_entries(data_dir, models)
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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("data_dir")
    parser.add_argument("out")
    parser.add_argument("--font", help="a TrueType file: the page beyond ASCII and the outline font")
    parser.add_argument("--language", help="the game's English language file")
    parser.add_argument("--particle-kinds", help="the game's particle types, one a line")
    args = parser.parse_args(argv[1:])
    files = {}
    for name, data in entries(args.data_dir, args.font, args.language, args.particle_kinds):
        if name in files:
            raise SystemExit(f"make_standin_jar: {name} is written twice")
        files[name] = data
    out = args.out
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
