#!/usr/bin/env python3
"""Generates the launcher page's scene assets and the window icon.

  scene_assets.py page DIR     writes DIR/guns.js, ak47.png, m4a4.png, ct.png,
                               t.png and simge.png (the page's assets/ folder)
  scene_assets.py icons DIR    writes the window icon: DIR/icon.ico (an icon
                               group of 14 PNG images), 32x32.png,
                               128x128.png and 128x128@2x.png
  scene_assets.py check DIR    exits non-zero when DIR's page assets differ
                               from what this script writes

Everything is drawn from fixed integer hashes, so the output is the same
byte for byte on every run.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- images


def png(width, height, pixels, srgb=False):
    """pixels: a list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    if srgb:
        out += chunk(b"sRGB", b"\x00")
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    return out


def hex_colour(code):
    return tuple(int(code[i:i + 2], 16) for i in (1, 3, 5))


def noise(x, y, seed=0):
    """The same integer hash as the page's scene: a value in [0, 1)."""
    m = 0xFFFFFFFF
    h = ((x * 374761393) & m) ^ ((y * 668265263) & m) ^ (((seed + 1) * 1274126177) & m)
    h = ((h ^ (h >> 13)) * 1274126177) & m
    return (h ^ (h >> 16)) / 4294967296.0


def tone(colour, k):
    return tuple(max(0, min(255, round(c * k))) for c in colour)


# ---------------------------------------------------------------- weapons

TEXELS_PER_UNIT = 2
GUN_TEXTURE = 128

# Each face: outward normal, right and up vectors as seen from outside.
FACES = [
    ((0, 1, 0), (1, 0, 0), (0, 0, -1)),   # top
    ((0, -1, 0), (1, 0, 0), (0, 0, 1)),   # bottom
    ((1, 0, 0), (0, 0, -1), (0, 1, 0)),   # +x side
    ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),   # -x side
    ((0, 0, 1), (1, 0, 0), (0, 1, 0)),    # back (towards the stock)
    ((0, 0, -1), (-1, 0, 0), (0, 1, 0)),  # front (towards the muzzle)
]


def box(lo, hi, colour, rotate=None, skip=()):
    """A box of the weapon model. rotate = (axis 'x' or 'z', degrees, pivot)."""
    return {"lo": lo, "hi": hi, "colour": colour, "rotate": rotate, "skip": skip}


def rotate_point(p, rotate):
    if not rotate:
        return p
    axis, degrees, pivot = rotate
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    x, y, z = (p[i] - pivot[i] for i in range(3))
    if axis == "x":
        y, z = y * c - z * s, y * s + z * c
    else:
        x, y = x * c - y * s, x * s + y * c
    return (x + pivot[0], y + pivot[1], z + pivot[2])


def box_faces(b):
    lo, hi = b["lo"], b["hi"]
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
    size = [hi[i] - lo[i] for i in range(3)]
    faces = []
    for index, (n, r, u) in enumerate(FACES):
        if index in b["skip"]:
            continue
        c = [centre[i] + n[i] * size[i] / 2 for i in range(3)]
        w = sum(abs(r[i]) * size[i] for i in range(3))
        h = sum(abs(u[i]) * size[i] for i in range(3))
        corner = lambda sr, su: tuple(c[i] + sr * r[i] * w / 2 + su * u[i] * h / 2 for i in range(3))
        # Corner order: the texel rectangle's top-right, top-left,
        # bottom-left and bottom-right, which winds outwards.
        corners = [corner(1, 1), corner(-1, 1), corner(-1, -1), corner(1, -1)]
        corners = [rotate_point(p, b["rotate"]) for p in corners]
        tw = max(1, round(w * TEXELS_PER_UNIT))
        th = max(1, round(h * TEXELS_PER_UNIT))
        faces.append({"corners": corners, "w": tw, "h": th, "colour": b["colour"], "normal": n})
    return faces


STEEL = "#34373b"
STEEL_DARK = "#25272a"
WOOD = "#8a4f24"
WOOD_DARK = "#6a3a1a"
BLACK = "#2a2c2f"
BLACK_DEEP = "#1c1d1f"

AK47 = [
    box((-0.75, 0, -6), (0.75, 2.5, 8), STEEL),                      # receiver
    box((-0.6, 2.5, -5.5), (0.6, 3.0, 7.5), STEEL_DARK),             # dust cover
    box((-0.35, 1.4, -27.5), (0.35, 2.1, -6), STEEL_DARK),           # barrel
    box((-0.45, 1.3, -28.5), (0.45, 2.2, -27.5), STEEL),             # muzzle
    box((-0.4, 2.1, -26), (0.4, 3.5, -25), STEEL),                   # front sight
    box((-0.4, 2.2, -16), (0.4, 3.0, -6), STEEL),                    # gas tube
    box((-0.8, 0.4, -15), (0.8, 2.2, -6), WOOD),                     # handguard
    box((-0.75, 2.3, -15), (0.75, 3.1, -10), WOOD_DARK),             # upper handguard
    box((-0.4, 2.5, -5), (0.4, 3.4, -3.5), STEEL_DARK),              # rear sight
    box((-0.55, -4, -4.2), (0.55, 0, -1.6), STEEL_DARK, ("x", -12, (0, 0, -2.9))),   # magazine
    box((-0.55, -7.5, -5.6), (0.55, -3.6, -3.0), STEEL_DARK, ("x", -28, (0, -3.8, -4.3))),
    box((-0.6, -4, 0.2), (0.6, 0, 1.8), WOOD_DARK, ("x", 18, (0, 0, 1))),            # pistol grip
    box((-0.2, -1.2, -1.2), (0.2, -0.8, 0.4), STEEL),                # trigger guard
    box((-0.7, 0.2, 8), (0.7, 2.4, 19.5), WOOD),                     # stock
    box((-0.7, -2.6, 10), (0.7, 0.4, 19.5), WOOD_DARK, ("x", 8, (0, 0.3, 10))),      # stock heel
    box((-0.75, -2.8, 19.5), (0.75, 2.4, 20.5), BLACK_DEEP),          # butt plate
    box((-0.5, 0.8, -0.4), (0.5, 1.6, 0.6), STEEL, ("z", 45, (0, 1.2, 0.1))),       # selector
]

M4A4 = [
    box((-0.75, 8.5, -22), (0.75, 11, -11), BLACK),                  # upper receiver
    box((-0.75, 7.5, -21), (0.75, 8.5, -12), BLACK_DEEP),            # lower receiver
    box((-0.5, 11, -22), (0.5, 11.75, -11.5), BLACK_DEEP),           # top rail
    box((-1, 8.5, -31), (1, 11.25, -22), BLACK),                     # handguard
    box((-0.25, 9.25, -37), (0.25, 9.75, -31), BLACK_DEEP),          # barrel
    box((-0.5, 9.0, -39), (0.5, 10, -37), BLACK),                    # flash hider
    box((-0.25, 11.25, -30), (0.25, 13, -29), BLACK_DEEP),           # front sight
    box((-0.5, 11.75, -13.5), (0.5, 12.75, -12), BLACK),             # rear sight
    box((-0.6, 4.5, -20.5), (0.6, 7.5, -17.75), BLACK_DEEP),         # magazine
    box((-0.6, 5, -15.75), (0.6, 7.5, -14), BLACK),                  # pistol grip
    box((-0.25, 7, -17.5), (0.25, 7.5, -15.75), BLACK_DEEP),         # trigger guard
    box((-0.5, 9, -11), (0.5, 10, -6), BLACK_DEEP),                  # buffer tube
    box((-0.75, 7.5, -6), (0.75, 10.5, -1.5), BLACK),                # stock
]

GUNS = {"ak47": AK47, "m4a4": M4A4}


def pack(faces):
    """Shelf placement: tallest first, each rectangle with a one-texel ring."""
    order = sorted(range(len(faces)), key=lambda i: (-faces[i]["h"], -faces[i]["w"], i))
    x, y, shelf = 1, 1, 0
    for i in order:
        f = faces[i]
        if x + f["w"] + 1 > GUN_TEXTURE:
            x, y, shelf = 1, y + shelf + 2, 0
        if y + f["h"] + 1 > GUN_TEXTURE:
            raise SystemExit("weapon texture is full")
        f["u"], f["v"] = x, y
        x += f["w"] + 2
        shelf = max(shelf, f["h"])


def gun_assets(name, boxes):
    faces = [f for b in boxes for f in box_faces(b)]
    pack(faces)
    pixels = [[(0, 0, 0, 0)] * GUN_TEXTURE for _ in range(GUN_TEXTURE)]
    seed = sum(map(ord, name))
    for index, f in enumerate(faces):
        base = hex_colour(f["colour"])
        lift = {1: 1.18, -1: 0.8}.get(f["normal"][1], 1.0)
        for ty in range(f["h"]):
            for tx in range(f["w"]):
                gx, gy = f["u"] + tx, f["v"] + ty
                k = lift * (0.9 + 0.2 * noise(gx, gy, seed))
                # A lighter rim on the face's edges reads as a bevel.
                if tx == 0 or ty == 0:
                    k *= 1.12
                pixels[gy][gx] = tone(base, k) + (255,)
        # The ring repeats the edge texels so that filtering never reaches
        # the transparent background.
        for ty in range(-1, f["h"] + 1):
            for tx in range(-1, f["w"] + 1):
                if 0 <= tx < f["w"] and 0 <= ty < f["h"]:
                    continue
                sx = min(max(tx, 0), f["w"] - 1)
                sy = min(max(ty, 0), f["h"] - 1)
                pixels[f["v"] + ty][f["u"] + tx] = pixels[f["v"] + sy][f["u"] + sx]
    quads = []
    for f in faces:
        u0, v0, u1, v1 = f["u"], f["v"], f["u"] + f["w"], f["v"] + f["h"]
        texels = [(u1, v0), (u0, v0), (u0, v1), (u1, v1)]
        for p, (u, v) in zip(f["corners"], texels):
            quads += [*p, u, v]
    return quads, png(GUN_TEXTURE, GUN_TEXTURE, pixels)


def number(v, integer=False):
    if integer:
        return str(int(v))
    text = f"{v:.4f}".rstrip("0")
    if text.endswith("."):
        text += "0"
    if text in ("-0.0",):
        text = "0.0"
    return text


def guns_module(entries):
    lines = [
        "// Generated by tools/scene_assets.py: do not edit by hand.",
        "// The weapon meshes of the launcher's background scene: 20 numbers per quad,",
        "// x, y, z, u, v for each of its four corners; barrels point towards -z.",
        "export const guns = {",
    ]
    for name, quads in entries.items():
        nums = ",".join(number(v, i % 5 >= 3) for i, v in enumerate(quads))
        lines.append(f'  {name}: {{"texture":[{GUN_TEXTURE},{GUN_TEXTURE}],"quads":[{nums}]}},')
    lines.append("};")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- skins

# Texture origins of the six boxes, inner and outer layer, and their sizes.
SKIN_PARTS = {
    "head": ((0, 0), (32, 0), (8, 8, 8)),
    "body": ((16, 16), (16, 32), (8, 12, 4)),
    "rightArm": ((40, 16), (40, 32), (4, 12, 4)),
    "leftArm": ((32, 48), (48, 48), (4, 12, 4)),
    "rightLeg": ((0, 16), (0, 32), (4, 12, 4)),
    "leftLeg": ((16, 48), (0, 48), (4, 12, 4)),
}


def box_rects(u, v, w, h, d):
    return {
        "top": (u + d, v, w, d),
        "bottom": (u + d + w, v, w, d),
        "right": (u, v + d, d, h),
        "front": (u + d, v + d, w, h),
        "left": (u + d + w, v + d, d, h),
        "back": (u + 2 * d + w, v + d, w, h),
    }


def skin(paint, seed):
    pixels = [[(0, 0, 0, 0)] * 64 for _ in range(64)]
    for part, (inner, outer, (w, h, d)) in SKIN_PARTS.items():
        for layer, origin in (("inner", inner), ("outer", outer)):
            for face, (fu, fv, fw, fh) in box_rects(*origin, w, h, d).items():
                for y in range(fh):
                    for x in range(fw):
                        colour = paint(part, layer, face, x, y, fw, fh)
                        if colour is None:
                            continue
                        k = 0.93 + 0.14 * noise(fu + x, fv + y, seed)
                        pixels[fv + y][fu + x] = tone(hex_colour(colour), k) + (255,)
    return png(64, 64, pixels, srgb=True)


def paint_ct(part, layer, face, x, y, w, h):
    navy, navy_dark = "#22324f", "#18243a"
    if layer == "inner":
        if part == "head":
            if face == "front":
                if y >= 3 and 1 <= x <= 6:  # the face mask
                    return "#5b6b78" if (y == 4 and x in (2, 5)) else "#202428"
                return "#2b2f35"
            return "#2b2f35"
        if part == "body":
            return navy if face != "front" or y < 10 else "#101317"
        if part in ("rightArm", "leftArm"):
            return "#15181c" if y >= 9 or face == "bottom" else navy
        return "#111316" if y >= 9 or face == "bottom" else navy_dark
    # Outer layer: helmet, straps, knee pads.
    if part == "head":
        if face == "top":
            return "#30353b"
        if face in ("left", "right", "back"):
            return "#30353b" if y <= 3 else None
        if face == "front":
            if y <= 1:
                return "#30353b"
            if y == 2 and x == 6:
                return "#4fb3ff"  # the small light on the helmet
            return None
        return None
    if part == "body":
        if face == "front" and (x in (1, 2, 5, 6) or y in (6, 7)) and y < 10:
            return "#8a8a3a" if y < 9 else None
        if face == "back" and x in (1, 2, 5, 6) and y < 9:
            return "#7c7c33"
        return None
    if part in ("rightArm", "leftArm"):
        return "#8a8a3a" if y == 2 and face != "top" and face != "bottom" else None
    if part in ("rightLeg", "leftLeg"):
        return "#3a3f46" if 5 <= y <= 6 and face == "front" else None
    return None


def paint_t(part, layer, face, x, y, w, h):
    skin_tone, tan, trousers = "#c89a74", "#b59766", "#38332e"
    if layer == "inner":
        if part == "head":
            if face == "top" or face == "back":
                return "#5a3a22"
            if face == "front":
                if y <= 1:
                    return "#5a3a22"
                if y >= 5:
                    return "#4a3322" if not (y == 5 and 3 <= x <= 4) else "#7a4a3a"
                return skin_tone
            if face in ("left", "right"):
                return "#5a3a22" if y <= 2 or x >= 5 else ("#4a3322" if y >= 5 else skin_tone)
            return skin_tone
        if part == "body":
            return tan if face != "front" or y < 10 else "#4a3b2a"
        if part in ("rightArm", "leftArm"):
            return skin_tone if y >= 10 else tan
        return "#241f1b" if y >= 10 or face == "bottom" else trousers
    if part == "head":
        if face == "front" and y == 3:
            return "#6b8a99" if x in (1, 2, 5, 6) else "#222222"
        if face in ("left", "right") and y == 3:
            return "#222222"
        if face == "back" and y == 3:
            return "#222222"
        return None
    if part == "body":
        if face in ("front", "back") and y <= 1:
            return "#9c8157"
        if face == "front" and x in (3, 4) and y < 10:
            return "#8f7650"
        return None
    if part in ("rightArm", "leftArm"):
        return "#9c8157" if y == 9 and face not in ("top", "bottom") else None
    return None


# ---------------------------------------------------------------- icon

GLYPHS = {
    "Q": ["###", "#.#", "#.#", "###", "..#"],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "E": ["###", "#..", "##.", "#..", "###"],
    "N": ["##.", "#.#", "#.#", "#.#", "#.#"],
    "K": ["#.#", "#.#", "##.", "#.#", "#.#"],
}


def icon_cells():
    """The icon's design on a 16 × 16 grid of colours (None: transparent)."""
    grid = [[hex_colour("#2a241d")] * 16 for _ in range(16)]
    for i in range(16):
        for j in (0, 15):
            grid[i][j] = grid[j][i] = hex_colour("#17110a")
    for i in range(1, 15):
        for j in (1, 14):
            grid[i][j] = grid[j][i] = hex_colour("#4a4339")
    rows = (("QUE", "#ffc531", 2), ("NK", "#9cc7ff", 9))
    for word, colour, top in rows:
        width = len(word) * 4 - 1
        left = (16 - width) // 2
        for k, letter in enumerate(word):
            for r, line in enumerate(GLYPHS[letter]):
                for c, ch in enumerate(line):
                    if ch != "#":
                        continue
                    x, y = left + 4 * k + c, top + r
                    if grid[y + 1][x + 1] != hex_colour(colour):
                        grid[y + 1][x + 1] = hex_colour("#100d09")
                    grid[y][x] = hex_colour(colour)
    return grid


def icon_png(size):
    cells = icon_cells()
    pixels = [[cells[y * 16 // size][x * 16 // size] + (255,) for x in range(size)] for y in range(size)]
    return png(size, size, pixels)


ICON_SIZES = [16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256]


def ico(images):
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs += data
    return head + entries + blobs


# ---------------------------------------------------------------- main


def page_assets():
    out = {}
    entries = {}
    for name, boxes in GUNS.items():
        quads, texture = gun_assets(name, boxes)
        entries[name] = quads
        out[f"{name}.png"] = texture
    out["guns.js"] = guns_module(entries).encode()
    out["ct.png"] = skin(paint_ct, 3)
    out["t.png"] = skin(paint_t, 4)
    out["simge.png"] = icon_png(96)
    return out


def main(argv):
    if len(argv) != 3 or argv[1] not in ("page", "icons", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, folder = argv[1], argv[2]
    os.makedirs(folder, exist_ok=True) if mode != "check" else None
    if mode == "icons":
        images = [(s, icon_png(s)) for s in ICON_SIZES]
        files = {
            "icon.ico": ico(images),
            "32x32.png": icon_png(32),
            "128x128.png": icon_png(128),
            "128x128@2x.png": icon_png(256),
        }
    else:
        files = page_assets()
    stale = []
    for name, data in files.items():
        path = os.path.join(folder, name)
        if mode == "check":
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
            continue
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run tools/scene_assets.py page app/ui/assets)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
