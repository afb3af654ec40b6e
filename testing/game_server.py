#!/usr/bin/env python3
"""A scripted game server on 127.0.0.1 for the client's end-to-end tests.

It speaks the handshake, login (offline account; RSA key exchange, then
AES-128-CFB8 over the stream, then compression), configuration (known packs,
registry data, finish) and play (login, a flat world of chunk columns, the
player's position, keep-alives, a chat line), and writes every packet the
client sends to a record file as JSON lines, so a test can check what the
client did. It writes its own bytes from the protocol's layouts, independent
of the client's code, so a mistake shared by both directions shows.

Usage: game_server.py [--port N] [--record FILE] [--misbehave MODE] ...
It prints "listening on PORT" on standard output once it accepts
connections, serves one client at a time, and stops after --connections
clients or when standard input closes.

With --entities N it spawns N entities (ids 100, 101, ...) after the chat
line and moves each one block along +x every --entity-step seconds; with
--entity-remove-after S it removes them all S seconds after joining. With
--entity-paced each of those entity packets also waits until the client has
answered a keep-alive sent after the one before (the spawn first) and then
ended a game tick, and a kick waits for the same after the removal: the
client reports its entities once a tick, so a loaded client then sees every
step on its own, as a client that keeps up does.

With --inventory it fills the player's inventory after the position packet
(a sword in hotbar slot 0, glass in hotbar slot 1, stone in the first main
slot) and selects hotbar slot 2. With --container it opens a chest (window 1,
state id 7: a damaged sword in slot 0, glass in slot 1) once the client sends
its first position; with --dialog it then shows an inline notice dialog
(title "Duyuru", one plain message, the default button).

With --columns-file PATH it sends the column packets read from PATH in place
of its flat ones, verbatim (compressed and encrypted as every frame): the file
holds packet bodies, each a VarInt length and then the body, which begins
with its packet id. With --dump-frames PATH it writes the frames of the play
state's opening (from the login packet to the last packet of the join) to
PATH as sent, after compression and before encryption, so a benchmark can
read exactly the bytes a client decrypted.

With --wall X0,X1,Z,HEIGHT it stands a stone wall on the floor after the
columns, one block update a block: x from X0 to X1, z = Z, HEIGHT blocks
high. Every position the client reports is recorded as a "position" event
with its x, y and z, and every record line carries the server's monotonic
time "t".

With --terrain mixed the columns hold a landscape of the game's own blocks
in place of the flat floor: stone under dirt under grass, a pond of water in
a ring of sand, an oak tree with its leaves, a glass wall, a row of slabs, a
row of stairs, a chest and a patch of cobblestone, all around the spawn, so
that a client shows face culling, tints and its cutout and translucent
layers. The surface is at y = 0, as the flat floor's.

With --sound NAME it plays that sound event once after the chat line: a sound
packet naming the event inline (no fixed range), in the players category, at
the spawn, at volume 1 and pitch 1 with seed 1.

Player actions (start, abort and stop destroying) and uses on a block are
answered with the block-change acknowledgement of their sequence; a stop
turns the block into air first, as a server does when the block breaks.

Misbehaviour modes (--misbehave):
  login-disconnect   refuse the login with a JSON reason
  malformed-packet   after joining, send one truncated system chat packet,
                     then a keep-alive
  oversize-frame     after joining, announce a frame of 8388609 bytes
  bomb               after joining, send a compressed frame whose body
                     inflates to more than its declared size
  silent             after joining, send nothing more (no keep-alives)
  kick               after joining, send keep-alives for --kick-after
                     seconds, then a play disconnect with a text reason;
                     with --kick-ticks N the kick also waits until the
                     client has answered a keep-alive sent after the join
                     and then ended N game ticks
  no-encryption      skip the encryption request (compression only)
"""

import argparse
import hashlib
import json
import os
import select
import socket
import struct
import sys
import threading
import time
import uuid
import zlib

import entity_scene
from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import padding, rsa
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms

try:  # newer releases keep CFB8 among the old modes
    from cryptography.hazmat.decrepit.ciphers.modes import CFB8
except ImportError:
    from cryptography.hazmat.primitives.ciphers.modes import CFB8

PROTOCOL = 776
MAX_FRAME = 8388608

# Registry ids of this protocol version that the optional modes use.
ITEM_STONE = 1
ITEM_GLASS = 222
ITEM_DIAMOND_SWORD = 964
COMPONENT_DAMAGE = 3
MENU_GENERIC_9X3 = 2
CHEST_WINDOW = 1
CHEST_STATE_ID = 7

# Block-state ids of this protocol version that the mixed terrain uses.
STATE_STONE = 1
STATE_GRASS = 9  # snowy=false
STATE_DIRT = 10
STATE_COBBLESTONE = 14
STATE_WATER = 86  # a source
STATE_SAND = 118
STATE_OAK_LOG = 137  # axis=y
STATE_OAK_LEAVES = 253  # distance=1, persistent=true
STATE_GLASS = 562
STATE_OAK_STAIRS = 3918  # facing=north, half=bottom, shape=straight
STATE_CHEST = 3988  # facing=north, type=single
STATE_STONE_SLAB = 13405  # smooth stone, type=bottom
STATE_SHORT_GRASS = 2248
STATE_POPPY = 2324

# Game-state packet ids, both directions.
CB_BLOCK_CHANGED_ACK = 4
CB_BLOCK_UPDATE = 8
CB_CONTAINER_SET_CONTENT = 18
CB_OPEN_SCREEN = 59
CB_PLAYER_COMBAT_KILL = 68
CB_RESPAWN = 82
CB_SET_HEALTH = 104
CB_REMOVE_ENTITIES = 77
CB_SET_HELD_SLOT = 105
CB_SHOW_DIALOG = 140
CB_SOUND = 117
SOUND_SOURCE_PLAYERS = 7
SB_CLIENT_TICK_END = 13
SB_KEEP_ALIVE = 28
SB_MOVE_IDS = (30, 31, 32, 33)
SB_MOVE_WITH_POSITION_IDS = (30, 31)
STONE_STATE = 1
SB_PLAYER_ACTION = 41
SB_CLIENT_COMMAND = 12
SB_USE_ITEM_ON = 66


# ---------------------------------------------------------------- wire writers

def varint(v):
    v &= 0xFFFFFFFF
    out = bytearray()
    while True:
        b = v & 0x7F
        v >>= 7
        if v:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def string(s):
    data = s.encode("utf-8")
    return varint(len(data)) + data


def bool_(b):
    return b"\x01" if b else b"\x00"


def i8(v):
    return struct.pack(">b", v)


def u8(v):
    return struct.pack(">B", v)


def i16(v):
    return struct.pack(">h", v)


def u16(v):
    return struct.pack(">H", v)


def i32(v):
    return struct.pack(">i", v)


def i64(v):
    return struct.pack(">q", v)


def u64(v):
    return struct.pack(">Q", v)


def f32(v):
    return struct.pack(">f", v)


def f64(v):
    return struct.pack(">d", v)


def block_pos(x, y, z):
    return u64(((x & 0x3FFFFFF) << 38) | ((z & 0x3FFFFFF) << 12) | (y & 0xFFF))


def signed(v, bits):
    return v - (1 << bits) if v & (1 << (bits - 1)) else v


def item_stack(item=None, count=0, components=()):
    """An item stack: count, then the item and its added components, each a
    (kind, encoded value) pair; no removed ones."""
    if not item or count <= 0:
        return varint(0)
    out = varint(count) + varint(item) + varint(len(components)) + varint(0)
    for kind, data in components:
        out += varint(kind) + data
    return out


def byte_array(b):
    return varint(len(b)) + bytes(b)


def mutf8(s):
    # Modified UTF-8 equals UTF-8 for the texts this server writes (no NUL,
    # nothing outside the basic plane).
    data = s.encode("utf-8")
    return u16(len(data)) + data


class Nbt:
    """Network NBT (unnamed root) for the few shapes the server sends."""

    @staticmethod
    def payload(value):
        if isinstance(value, bool):
            return 1, i8(1 if value else 0)
        if isinstance(value, int):
            return 3, i32(value)
        if isinstance(value, float):
            return 6, f64(value)
        if isinstance(value, str):
            return 8, mutf8(value)
        if isinstance(value, dict):
            body = bytearray()
            for k, v in value.items():
                tag, data = Nbt.payload(v)
                body += u8(tag) + mutf8(k) + data
            body += b"\x00"
            return 10, bytes(body)
        if isinstance(value, list):
            if not value:
                return 9, u8(0) + i32(0)
            tags = [Nbt.payload(v) for v in value]
            return 9, u8(tags[0][0]) + i32(len(tags)) + b"".join(d for _, d in tags)
        raise TypeError(value)

    @staticmethod
    def network(value):
        tag, data = Nbt.payload(value)
        return u8(tag) + data


def text(s):
    """A plain text component as network NBT: a bare string tag."""
    return Nbt.network(s)


# ---------------------------------------------------------------- wire readers

class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("packet ends early")
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def varint(self):
        value = 0
        for i in range(5):
            b = self.take(1)[0]
            value |= (b & 0x7F) << (7 * i)
            if not b & 0x80:
                return value - (1 << 32) if value & 0x80000000 else value
        raise ValueError("VarInt too long")

    def string(self):
        return self.take(self.varint()).decode("utf-8")

    def byte_array(self):
        return self.take(self.varint())

    def u16(self):
        return struct.unpack(">H", self.take(2))[0]

    def block_pos(self):
        v = struct.unpack(">Q", self.take(8))[0]
        return signed(v >> 38, 26), signed(v & 0xFFF, 12), signed((v >> 12) & 0x3FFFFFF, 26)

    def rest(self):
        out = self.data[self.pos:]
        self.pos = len(self.data)
        return out


# ------------------------------------------------------------------ connection

class Closed(Exception):
    pass


class Connection:
    """One client's byte stream with the frame layer: length prefixes,
    compression above a threshold and CFB8 encryption once switched on."""

    def __init__(self, sock):
        self.sock = sock
        self.received = 0
        self.buf = bytearray()
        self.threshold = -1
        self.encryptor = None
        self.decryptor = None
        # A file that takes every frame as sent, before encryption.
        self.dump = None

    def enable_encryption(self, secret):
        cipher = Cipher(algorithms.AES(secret), CFB8(secret))
        self.encryptor = cipher.encryptor()
        self.decryptor = cipher.decryptor()
        # Whatever is buffered but not yet framed came after the key packet.
        if self.buf:
            self.buf = bytearray(self.decryptor.update(bytes(self.buf)))

    def send_raw(self, data):
        if self.dump:
            self.dump.write(data)
        if self.encryptor:
            data = self.encryptor.update(data)
        self.sock.sendall(data)

    def frame(self, body):
        if self.threshold >= 0:
            if len(body) >= self.threshold:
                inner = varint(len(body)) + zlib.compress(body)
            else:
                inner = varint(0) + body
        else:
            inner = body
        return varint(len(inner)) + inner

    def send(self, packet_id, body=b""):
        self.send_raw(self.frame(varint(packet_id) + body))

    def fill(self, timeout):
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return False
        data = self.sock.recv(65536)
        if not data:
            raise Closed()
        self.received += len(data)
        if self.decryptor:
            data = self.decryptor.update(data)
        self.buf += data
        return True

    def try_frame(self):
        length = 0
        for i in range(3):
            if i >= len(self.buf):
                return None
            b = self.buf[i]
            length |= (b & 0x7F) << (7 * i)
            if not b & 0x80:
                start = i + 1
                break
        else:
            raise ValueError("frame length prefix too long")
        if length > MAX_FRAME:
            raise ValueError("frame too long")
        if len(self.buf) < start + length:
            return None
        inner = bytes(self.buf[start:start + length])
        del self.buf[:start + length]
        if self.threshold >= 0:
            r = Reader(inner)
            size = r.varint()
            rest = r.rest()
            body = zlib.decompress(rest) if size else rest
            if size and len(body) != size:
                raise ValueError("inflated size differs from the declared one")
            return body
        return inner

    def recv(self, timeout=10.0):
        """The next packet as (id, body bytes); None when nothing came in time."""
        deadline = time.monotonic() + timeout
        while True:
            body = self.try_frame()
            if body is not None:
                r = Reader(body)
                pid = r.varint()
                return pid, r.rest()
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.fill(left)


# ----------------------------------------------------------------------- world

def paletted_section(states):
    """A section of 4096 states (index y * 256 + z * 16 + x) in the wire's
    paletted form: a single value, or a list palette of 4 to 8 bits, or the
    global palette of 15 bits; then the biomes, all plains."""
    non_air = sum(1 for v in states if v)
    fluids = sum(1 for v in states if v == STATE_WATER)
    palette = sorted(set(states))
    head = i16(non_air) + i16(fluids)
    biomes = u8(0) + varint(0)
    if len(palette) == 1:
        return head + u8(0) + varint(palette[0]) + biomes
    bits = max(4, (len(palette) - 1).bit_length())
    if bits <= 8:
        index = {v: i for i, v in enumerate(palette)}
        values = [index[v] for v in states]
        head += u8(bits) + varint(len(palette)) + b"".join(varint(v) for v in palette)
    else:
        bits = 15
        values = states
        head += u8(bits)
    per_word = 64 // bits
    words = bytearray()
    for start in range(0, 4096, per_word):
        word = 0
        for k, v in enumerate(values[start:start + per_word]):
            word |= v << (k * bits)
        words += u64(word)
    return head + bytes(words) + biomes


class MixedTerrain:
    """The landscape of --terrain mixed, as a block state per position."""

    POND = (8, 12, 16, 20)  # x from, x to, z from, z to (inclusive)

    def __init__(self):
        self.blocks = {}
        put = self.blocks.__setitem__
        x0, x1, z0, z1 = self.POND
        for x in range(x0 - 1, x1 + 2):
            for z in range(z0 - 1, z1 + 2):
                inside = x0 <= x <= x1 and z0 <= z <= z1
                put((x, -1, z), STATE_WATER if inside else STATE_SAND)
                put((x, -2, z), STATE_SAND)
        for x in range(0, 4):
            for z in range(9, 12):
                put((x, -1, z), STATE_COBBLESTONE)
        for x in range(5, 9):
            put((x, 0, 11), STATE_STONE_SLAB)
            put((x, 0, 13), STATE_OAK_STAIRS)
        for x in range(10, 14):
            for y in range(0, 3):
                put((x, y, 13), STATE_GLASS)
        put((9, 0, 12), STATE_CHEST)
        tree_x, tree_z = 3, 16
        for y in range(0, 5):
            put((tree_x, y, tree_z), STATE_OAK_LOG)
        for y in range(3, 7):
            r = 2 if y < 5 else 1
            for dx in range(-r, r + 1):
                for dz in range(-r, r + 1):
                    if (dx, dz) != (0, 0) or y >= 5:
                        put((tree_x + dx, y, tree_z + dz), STATE_OAK_LEAVES)
        put((6, 0, 9), STATE_POPPY)
        put((2, 0, 13), STATE_SHORT_GRASS)
        put((12, 0, 10), STATE_SHORT_GRASS)

    @staticmethod
    def ground(y):
        if y == -1:
            return STATE_GRASS
        if -4 <= y <= -2:
            return STATE_DIRT
        return STATE_STONE if y < -4 else 0

    def section(self, cx, cz, index, min_y):
        base_y = min_y + index * 16
        states = []
        for y in range(base_y, base_y + 16):
            states += [self.ground(y)] * 256
        for (x, y, z), state in self.blocks.items():
            if x >> 4 == cx and z >> 4 == cz and base_y <= y < base_y + 16:
                states[(y - base_y) * 256 + (z & 15) * 16 + (x & 15)] = state
        return paletted_section(states)


class World:
    def __init__(self, args):
        self.height = 384
        self.min_y = -64
        self.radius = args.radius
        self.floor_state = args.floor_state
        self.floor_sections = args.floor_sections
        self.spawn = (args.spawn_x, args.spawn_y, args.spawn_z)
        self.mixed = MixedTerrain() if args.terrain == "mixed" else None

    def section(self, index):
        solid = index < self.floor_sections
        state = self.floor_state if solid else 0
        count = 4096 if solid and state else 0
        # Block states: single-value palette (0 bits, the value, no words);
        # biomes: single-value palette of biome id 0.
        return (i16(count) + i16(0) + u8(0) + varint(state) +
                u8(0) + varint(0))

    def column(self, x, z):
        if self.mixed:
            sections = b"".join(self.mixed.section(x, z, i, self.min_y)
                                for i in range(self.height // 16))
        else:
            sections = b"".join(self.section(i) for i in range(self.height // 16))
        heightmaps = varint(0)
        chunk_data = heightmaps + byte_array(sections) + varint(0)
        empty = varint(0)
        light = empty + empty + empty + empty + empty + empty
        return i32(x) + i32(z) + chunk_data + light


# ---------------------------------------------------------------------- server

class Recorder:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8") if path else None
        self.lock = threading.Lock()

    def write(self, **entry):
        if not self.file:
            return
        entry.setdefault("t", round(time.monotonic(), 3))
        with self.lock:
            self.file.write(json.dumps(entry) + "\n")
            self.file.flush()


def read_columns_file(path):
    """The packet bodies of a columns file: each a VarInt length, then the body."""
    with open(path, "rb") as f:
        r = Reader(f.read())
    bodies = []
    while r.pos < len(r.data):
        length = r.varint()
        if length <= 0:
            raise ValueError("a column packet of length %d in %s" % (length, path))
        bodies.append(r.take(length))
    return bodies


def offline_uuid_bytes(name):
    """The UUID of an offline account: MD5 of "OfflinePlayer:" + name, as version 3."""
    h = bytearray(hashlib.md5(("OfflinePlayer:" + name).encode("utf-8")).digest())
    h[6] = (h[6] & 0x0F) | 0x30
    h[8] = (h[8] & 0x3F) | 0x80
    return bytes(h)


class Session:
    def __init__(self, conn, args, key, recorder):
        self.conn = conn
        self.args = args
        self.key = key
        self.rec = recorder
        self.world = World(args)
        self.state = "handshake"
        self.name = None
        self.first_move_seen = False

    # A loaded machine (a whole test suite beside the client) can take
    # seconds between two login steps; the wait is for a client that stopped.
    def expect(self, wanted_id, what, timeout=30.0):
        while True:
            got = self.conn.recv(timeout)
            if got is None:
                raise Closed("timed out waiting for " + what)
            pid, body = got
            self.record(pid, body)
            if pid == wanted_id:
                return Reader(body)

    def record(self, pid, body):
        self.rec.write(state=self.state, id=pid, body=body.hex(), t=round(time.monotonic(), 3))
        if self.state == "game" and pid in SB_MOVE_WITH_POSITION_IDS and len(body) >= 24:
            x, y, z = struct.unpack(">ddd", body[:24])
            self.rec.write(state="game", event="position", x=x, y=y, z=z)

    def run(self):
        r = self.expect(0, "the handshake")
        protocol, host, port, intention = r.varint(), r.string(), r.u16(), r.take(1)[0]
        self.rec.write(state="handshake", event="intention", protocol=protocol, host=host,
                       port=port, intention=intention)
        if intention != 2:
            return
        self.state = "login"
        r = self.expect(0, "the login hello")
        self.name = r.string()
        profile_id = r.take(16)
        self.rec.write(state="login", event="hello", name=self.name, profile_id=profile_id.hex())
        if self.args.misbehave == "login-disconnect":
            self.conn.send(0, string(json.dumps({"text": "Sunucu bakımda"})))
            return
        if self.args.misbehave != "no-encryption":
            self.encrypt()
        if self.args.compression >= 0:
            self.conn.send(3, varint(self.args.compression))
            self.conn.threshold = self.args.compression
        uid = offline_uuid_bytes(self.name)
        profile = uid + string(self.name) + varint(0)
        self.conn.send(2, profile + uuid.uuid4().bytes)
        self.expect(3, "the login acknowledgement")
        self.state = "configuration"
        self.configure()
        self.state = "game"
        self.play()

    def encrypt(self):
        public = self.key.public_key().public_bytes(
            serialization.Encoding.DER, serialization.PublicFormat.SubjectPublicKeyInfo)
        challenge = os.urandom(4)
        self.conn.send(1, string("") + byte_array(public) + byte_array(challenge) + bool_(False))
        r = self.expect(1, "the key packet")
        secret = self.key.decrypt(r.byte_array(), padding.PKCS1v15())
        answer = self.key.decrypt(r.byte_array(), padding.PKCS1v15())
        if answer != challenge or len(secret) != 16:
            raise Closed("wrong challenge answer or key size")
        self.conn.enable_encryption(secret)
        self.rec.write(state="login", event="encrypted")

    def configure(self):
        c = self.conn
        c.send(14, varint(1) + string("minecraft") + string("core") + string("26.2"))
        dimension = {
            "height": self.world.height, "min_y": self.world.min_y,
            "logical_height": self.world.height, "ultrawarm": False, "natural": True,
            "coordinate_scale": 1.0, "has_skylight": True, "has_ceiling": False,
            "ambient_light": 0.0, "monster_spawn_block_light_limit": 0,
            "monster_spawn_light_level": 0, "infiniburn": "#minecraft:infiniburn_overworld",
            "effects": "minecraft:overworld", "bed_works": True, "respawn_anchor_works": False,
            "has_raids": True, "piglin_safe": False,
        }
        c.send(7, string("minecraft:dimension_type") + varint(1) +
               string("minecraft:overworld") + bool_(True) + Nbt.network(dimension))
        biome = {"has_precipitation": True, "temperature": 0.8, "downfall": 0.4,
                 "effects": {"sky_color": 7907327, "fog_color": 12638463,
                             "water_color": 4159204, "water_fog_color": 329011}}
        c.send(7, string("minecraft:worldgen/biome") + varint(1) +
               string("minecraft:plains") + bool_(True) + Nbt.network(biome))
        c.send(3)
        self.expect(3, "the end of configuration")

    def play(self):
        c, w = self.conn, self.world
        if self.args.dump_frames:
            c.dump = open(self.args.dump_frames, "wb")
        common = (varint(0) + string("minecraft:overworld") + i64(0) + varint(0) + i8(-1) +
                  bool_(False) + bool_(True) + bool_(False) + varint(0) + varint(63))
        self.spawn_info = common
        c.send(49, i32(1) + bool_(False) + varint(1) + string("minecraft:overworld") +
               varint(20) + varint(w.radius) + varint(w.radius) + bool_(False) + bool_(True) +
               bool_(False) + common + bool_(False) + bool_(False))
        count = self.send_columns()
        if self.args.wall:
            x0, x1, wz, height = self.args.wall
            for x in range(x0, x1 + 1):
                for y in range(height):
                    c.send(CB_BLOCK_UPDATE, block_pos(x, y, wz) + varint(STONE_STATE))
        c.send(38, u8(13) + f32(0.0))
        sx, sy, sz = w.spawn
        c.send(72, varint(1) + f64(sx) + f64(sy) + f64(sz) + f64(0) + f64(0) + f64(0) +
               f32(0.0) + f32(0.0) + i32(0))
        if self.args.inventory:
            self.send_inventory()
        c.send(121, text("Hoş geldin, " + self.name) + bool_(False))
        if self.args.sound:
            c.send(CB_SOUND, varint(0) + string(self.args.sound) + bool_(False) +
                   varint(SOUND_SOURCE_PLAYERS) + i32(int(sx * 8)) + i32(int(sy * 8)) +
                   i32(int(sz * 8)) + f32(1.0) + f32(1.0) + i64(1))
            self.rec.write(state="game", event="sound_sent", sound=self.args.sound)
        for i in range(self.args.entities):
            c.send(1, varint(100 + i) + uuid.uuid4().bytes + varint(0) + f64(sx + i) + f64(sy) +
                   f64(sz + 4) + u8(0) + i8(0) + i8(0) + i8(0) + varint(0))
        if self.args.entity_scene and self.args.entity_scene_after <= 0:
            entity_scene.send_entity_scene(c, w.spawn)
        if c.dump:
            c.dump.close()
            c.dump = None
        self.rec.write(state="game", event="joined", chunks=count)

        mode = self.args.misbehave
        if mode == "malformed-packet":
            c.send(121, b"\x08\x00")  # a string tag whose length is cut short
            c.send(44, i64(77))
        elif mode == "oversize-frame":
            c.send_raw(varint(MAX_FRAME + 1))
        elif mode == "bomb":
            body = varint(44) + i64(5) + bytes(4096)
            inner = varint(12) + zlib.compress(body)
            c.send_raw(varint(len(inner)) + inner)

        next_keep_alive = time.monotonic() + self.args.keep_alive
        keep_alive_id = 1000
        end = time.monotonic() + self.args.play_seconds
        kick_at = time.monotonic() + self.args.kick_after if mode == "kick" else None
        next_step = time.monotonic() + self.args.entity_step
        remove_at = (time.monotonic() + self.args.entity_remove_after
                     if self.args.entities and self.args.entity_remove_after >= 0 else None)
        entities_present = self.args.entities > 0
        paced = self.args.entity_paced and entities_present
        # The keep-alive whose answer the next entity packet waits for, and
        # then the end of a game tick after that answer: the client reports
        # what the packets before it did within that tick.
        pace_id = 5000
        awaited = None
        tick_awaited = False

        def pace_held():
            return awaited is not None or tick_awaited

        if paced:
            c.send(44, i64(pace_id))
            awaited = pace_id
        # The keep-alive that a kick held for the client's ticks waits for,
        # then the tick ends it still waits for after the answer.
        kick_pace_id = 6000
        kick_ticks = None
        if kick_at is not None and self.args.kick_ticks > 0:
            c.send(44, i64(kick_pace_id))
        steps = 0
        die_at = (time.monotonic() + self.args.die_after if self.args.die_after >= 0 else None)
        scene_at = (time.monotonic() + self.args.entity_scene_after
                    if self.args.entity_scene and self.args.entity_scene_after > 0 else None)
        while time.monotonic() < end:
            if scene_at is not None and time.monotonic() >= scene_at:
                entity_scene.send_entity_scene(c, w.spawn)
                self.rec.write(state="game", event="scene_sent")
                scene_at = None
            if die_at is not None and time.monotonic() >= die_at:
                self.die()
                die_at = None
            if (remove_at is not None and time.monotonic() >= remove_at and
                    (not paced or (not pace_held() and steps > 0))):
                ids = [varint(100 + i) for i in range(self.args.entities)]
                c.send(CB_REMOVE_ENTITIES, varint(len(ids)) + b"".join(ids))
                self.rec.write(state="game", event="entities_removed")
                remove_at = None
                entities_present = False
                if paced:
                    pace_id += 1
                    c.send(44, i64(pace_id))
                    awaited = pace_id
            if (entities_present and time.monotonic() >= next_step and
                    (not paced or not pace_held())):
                for i in range(self.args.entities):
                    c.send(53, varint(100 + i) + i16(4096) + i16(0) + i16(0) + bool_(True))
                self.rec.write(state="game", event="entities_moved")
                next_step = time.monotonic() + self.args.entity_step
                steps += 1
                if paced:
                    pace_id += 1
                    c.send(44, i64(pace_id))
                    awaited = pace_id
            if (kick_at is not None and time.monotonic() >= kick_at and
                    (not paced or (remove_at is None and not pace_held())) and
                    (self.args.kick_ticks <= 0 or kick_ticks == 0)):
                c.send(32, text("Sunucudan atıldın"))
                self.rec.write(state="game", event="kicked")
                kick_at = None
            if mode != "silent" and time.monotonic() >= next_keep_alive:
                keep_alive_id += 1
                c.send(44, i64(keep_alive_id))
                next_keep_alive = time.monotonic() + self.args.keep_alive
            got = c.recv(0.05)
            if got is not None:
                self.record(*got)
                self.answer(*got)
                if awaited is not None and got[0] == SB_KEEP_ALIVE and got[1] == i64(awaited):
                    awaited = None
                    tick_awaited = True
                elif tick_awaited and got[0] == SB_CLIENT_TICK_END:
                    tick_awaited = False
                if got[0] == SB_KEEP_ALIVE and got[1] == i64(kick_pace_id):
                    kick_ticks = self.args.kick_ticks
                elif kick_ticks and got[0] == SB_CLIENT_TICK_END:
                    kick_ticks -= 1

    def send_columns(self):
        """The view centre and one chunk batch of every column; their count."""
        c, w = self.conn, self.world
        c.send(94, varint(0) + varint(0))
        c.send(12)
        count = 0
        if self.args.columns is not None:
            for body in self.args.columns:
                c.send_raw(c.frame(body))
                count += 1
        else:
            for x in range(-w.radius, w.radius + 1):
                for z in range(-w.radius, w.radius + 1):
                    c.send(45, w.column(x, z))
                    count += 1
        c.send(11, varint(count))
        return count

    def die(self):
        """Health 0 and the kill message, as a server tells a player who died."""
        self.conn.send(CB_SET_HEALTH, f32(0.0) + varint(20) + f32(0.0))
        self.conn.send(CB_PLAYER_COMBAT_KILL, varint(1) + text("Çukura düştün"))
        self.rec.write(state="game", event="died")

    def respawn(self):
        sx, sy, sz = self.world.spawn
        self.conn.send(CB_RESPAWN, self.spawn_info + u8(0))
        self.conn.send(CB_SET_HEALTH, f32(20.0) + varint(20) + f32(5.0))
        self.conn.send(72, varint(2) + f64(sx) + f64(sy) + f64(sz) + f64(0) + f64(0) + f64(0) +
                       f32(0.0) + f32(0.0) + i32(0))
        # The respawn emptied the client's view of the world, as it does
        # with a real server's, which then sends the columns again.
        self.send_columns()
        self.rec.write(state="game", event="respawned")

    def send_inventory(self):
        """The player's inventory (container 0, 46 slots) and the held slot."""
        slots = [item_stack()] * 46
        slots[9] = item_stack(ITEM_STONE, 32)
        slots[36] = item_stack(ITEM_DIAMOND_SWORD, 1)
        slots[37] = item_stack(ITEM_GLASS, 16)
        self.conn.send(CB_CONTAINER_SET_CONTENT, varint(0) + varint(1) + varint(len(slots)) +
                       b"".join(slots) + item_stack())
        self.conn.send(CB_SET_HELD_SLOT, varint(2))

    def open_chest(self):
        self.conn.send(CB_OPEN_SCREEN, varint(CHEST_WINDOW) + varint(MENU_GENERIC_9X3) +
                       text("Sandık"))
        slots = [item_stack()] * (27 + 36)
        slots[0] = item_stack(ITEM_DIAMOND_SWORD, 1, [(COMPONENT_DAMAGE, varint(10))])
        slots[1] = item_stack(ITEM_GLASS, 16)
        self.conn.send(CB_CONTAINER_SET_CONTENT, varint(CHEST_WINDOW) + varint(CHEST_STATE_ID) +
                       varint(len(slots)) + b"".join(slots) + item_stack())
        self.rec.write(state="game", event="chest_opened")

    def show_dialog(self):
        dialog = {"type": "minecraft:notice", "title": "Duyuru",
                  "body": {"type": "minecraft:plain_message", "contents": "Sunucu kuralları"}}
        self.conn.send(CB_SHOW_DIALOG, varint(0) + Nbt.network(dialog))
        self.rec.write(state="game", event="dialog_shown")

    def answer(self, pid, body):
        """What a server says back to the client's block actions and first move."""
        if pid in SB_MOVE_IDS and not self.first_move_seen:
            self.first_move_seen = True
            if self.args.container:
                self.open_chest()
            if self.args.dialog:
                self.show_dialog()
        if pid == SB_CLIENT_COMMAND and body[:1] == b"\x00" and self.args.die_after >= 0:
            self.respawn()
            return
        if pid == SB_PLAYER_ACTION:
            r = Reader(body)
            action, pos, _direction, seq = r.varint(), r.block_pos(), r.take(1), r.varint()
            if action > 2:
                return
            if action == 2:
                self.conn.send(CB_BLOCK_UPDATE, block_pos(*pos) + varint(0))
            self.conn.send(CB_BLOCK_CHANGED_ACK, varint(seq))
            self.rec.write(state="game", event="acknowledged", action=action, pos=list(pos),
                           seq=seq)
        elif pid == SB_USE_ITEM_ON:
            r = Reader(body)
            r.varint()  # hand
            r.block_pos()
            r.varint()  # face
            r.take(4 * 3 + 2)  # cursor and the two flags
            seq = r.varint()
            self.conn.send(CB_BLOCK_CHANGED_ACK, varint(seq))
            self.rec.write(state="game", event="acknowledged", action="use", seq=seq)


def serve(args):
    key = rsa.generate_private_key(public_exponent=65537, key_size=1024)
    recorder = Recorder(args.record)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(4)
    print("listening on %d" % listener.getsockname()[1], flush=True)

    stop = threading.Event()

    def watch_stdin():
        try:
            sys.stdin.read()
        except Exception:
            pass
        if args.stop_on_stdin_close:
            stop.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    served = 0
    listener.settimeout(0.2)
    deadline = time.monotonic() + args.lifetime
    while not stop.is_set() and served < args.connections and time.monotonic() < deadline:
        try:
            sock, _ = listener.accept()
        except socket.timeout:
            continue
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn = Connection(sock)
        session = Session(conn, args, key, recorder)
        try:
            session.run()
        except (Closed, ConnectionError, ValueError) as e:
            # A connection that sent nothing carried no client: a proxy that
            # gave up on its own client closes its server side unused. It is
            # neither recorded nor counted, so a later client still gets served.
            if conn.received:
                recorder.write(state=session.state, event="closed", reason=str(e))
        finally:
            sock.close()
        if conn.received:
            served += 1
    listener.close()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--record", help="append every received packet as a JSON line here")
    p.add_argument("--compression", type=int, default=256,
                   help="compression threshold; negative for none")
    p.add_argument("--misbehave", default="none")
    p.add_argument("--radius", type=int, default=2, help="chunk columns around (0, 0)")
    p.add_argument("--floor-state", type=int, default=1, help="block state of the floor")
    p.add_argument("--floor-sections", type=int, default=4,
                   help="solid sections from the bottom (4 puts the surface at y = 0)")
    p.add_argument("--terrain", choices=("flat", "mixed"), default="flat",
                   help="the flat floor, or a landscape of mixed blocks")
    p.add_argument("--spawn-x", type=float, default=8.5)
    p.add_argument("--spawn-y", type=float, default=0.0)
    p.add_argument("--spawn-z", type=float, default=8.5)
    p.add_argument("--keep-alive", type=float, default=2.0, help="seconds between keep-alives")
    p.add_argument("--play-seconds", type=float, default=30.0,
                   help="how long a joined client is served")
    p.add_argument("--kick-after", type=float, default=1.0,
                   help="seconds after joining until the kick (with --misbehave kick)")
    p.add_argument("--kick-ticks", type=int, default=0,
                   help="game ticks the client ends after answering a keep-alive sent after "
                        "the join before the kick (with --misbehave kick)")
    p.add_argument("--entities", type=int, default=0, help="entities to spawn after joining")
    p.add_argument("--entity-step", type=float, default=0.2,
                   help="seconds between the entities' moves")
    p.add_argument("--entity-remove-after", type=float, default=-1.0,
                   help="seconds after joining until the entities are removed; negative: never")
    p.add_argument("--entity-paced", action="store_true",
                   help="let each entity packet and the kick wait for the client's answer to "
                        "a keep-alive sent after the entity packet before, then for the end "
                        "of its next game tick")
    p.add_argument("--entity-scene", action="store_true",
                   help="after joining, show the scene of testing/entity_scene.py")
    p.add_argument("--entity-scene-after", type=float, default=0.0,
                   help="seconds after joining until the scene is shown; 0: at once")
    p.add_argument("--inventory", action="store_true",
                   help="fill the player's inventory and select hotbar slot 2")
    p.add_argument("--die-after", type=float, default=-1.0,
                   help="seconds after joining until the player's health drops to 0; the "
                        "client's respawn request is answered")
    p.add_argument("--container", action="store_true",
                   help="open a chest once the client sends its first position")
    p.add_argument("--dialog", action="store_true",
                   help="show a notice dialog once the client sends its first position")
    p.add_argument("--columns-file",
                   help="send the column packets of this file (VarInt length, body) verbatim")
    p.add_argument("--dump-frames",
                   help="write the play state's opening frames here, as sent before encryption")
    p.add_argument("--wall", help="X0,X1,Z,HEIGHT: a stone wall on the floor along x at z = Z")
    p.add_argument("--sound", help="play this sound event (named inline) once after joining")
    p.add_argument("--connections", type=int, default=1)
    p.add_argument("--lifetime", type=float, default=120.0, help="the server's own time limit")
    p.add_argument("--stop-on-stdin-close", action="store_true")
    args = p.parse_args()
    if args.wall:
        try:
            args.wall = [int(v) for v in args.wall.split(",")]
            if len(args.wall) != 4 or args.wall[0] > args.wall[1] or args.wall[3] < 0:
                raise ValueError(args.wall)
        except ValueError:
            p.error("--wall takes X0,X1,Z,HEIGHT with X0 <= X1 and HEIGHT >= 0")
    args.columns = None
    if args.columns_file:
        try:
            args.columns = read_columns_file(args.columns_file)
        except (OSError, ValueError) as e:
            p.error("cannot read the columns file: %s" % e)
    serve(args)


if __name__ == "__main__":
    main()
