"""The entity scene of the scripted game server: two other players, a
zombie, an armor stand holding a sword and a torch, a chest on the floor that
a block event opens, a dropped item, a burst of flame particles, a small
cloud that keeps giving off flames and a pink sign of text turned to the
camera above the stand, all a few blocks in front of the spawn (the player
looks along +z).

The packets are written here from the protocol's layouts with the server's
own encoders.
"""

import struct
import uuid

# Clientbound play packet ids of this protocol version.
ADD_ENTITY = 1
BLOCK_ENTITY_DATA = 6
BLOCK_EVENT = 7
BLOCK_UPDATE = 8
LEVEL_PARTICLES = 47
PLAYER_INFO_UPDATE = 70
SET_ENTITY_DATA = 99
SET_EQUIPMENT = 102

# Registry ids.
ENTITY_AREA_EFFECT_CLOUD = 3
ENTITY_ARMOR_STAND = 5
ENTITY_ITEM = 71
ENTITY_ZOMBIE = 151
ENTITY_PLAYER = 156
ENTITY_TEXT_DISPLAY = 132
BLOCK_CHEST = 201
BLOCK_ENTITY_CHEST = 1
STATE_CHEST = 3988  # facing=north, type=single
ITEM_TORCH = 350
ITEM_IRON_SWORD = 959
ITEM_DIAMOND = 926
PARTICLE_FLAME = 39

# Entity data: serializer ids and the indexes the scene sets.
DATA_BYTE = 0
DATA_TEXT = 5
DATA_FLOAT = 3
DATA_ITEM_STACK = 7
DATA_PARTICLE = 16
CLOUD_RADIUS = 8
CLOUD_PARTICLE = 10
ARMOR_STAND_FLAGS = 15
ARMOR_STAND_SHOW_ARMS = 0x04
ITEM_ENTITY_ITEM = 8
DISPLAY_BILLBOARD = 15
BILLBOARD_CENTER = 3
TEXT_DISPLAY_TEXT = 23

FIRST_ID = 500  # beside the server's own entities from 100


def encoders():
    """The server's own encoders; taken when the scene is sent, since the
    server imports this module while it starts."""
    import game_server
    return game_server


def angle(degrees):
    return struct.pack(">B", int(degrees * 256 / 360) & 0xFF)


def item_stack(item, count=1):
    return encoders().item_stack(item, count)


def add_entity(conn, eid, kind, x, y, z, yaw=0.0, entity_uuid=None):
    varint = encoders().varint
    body = (varint(eid) + (entity_uuid or uuid.uuid4().bytes) + varint(kind) +
            struct.pack(">ddd", x, y, z) + b"\x00" + angle(0) + angle(yaw) + angle(yaw) +
            varint(0))
    conn.send(ADD_ENTITY, body)


def add_player(conn, eid, name, x, y, z, yaw):
    """A listed player without skin properties, then its entity."""
    gs = encoders()
    varint, string = gs.varint, gs.string
    player_uuid = uuid.uuid3(uuid.NAMESPACE_DNS, name).bytes
    # Actions: add player (0x01) and update listed (0x08).
    conn.send(PLAYER_INFO_UPDATE, b"\x09" + varint(1) + player_uuid + string(name) + varint(0) +
              b"\x01")
    add_entity(conn, eid, ENTITY_PLAYER, x, y, z, yaw, player_uuid)


def set_equipment(conn, eid, slots):
    """slots: (slot byte, item id) pairs; 0 main hand, 1 off hand."""
    body = encoders().varint(eid)
    for i, (slot, item) in enumerate(slots):
        more = 0x80 if i + 1 < len(slots) else 0
        body += struct.pack(">B", slot | more) + item_stack(item)
    conn.send(SET_EQUIPMENT, body)


def send_entity_scene(conn, spawn):
    """Sends the whole scene once, right after the join."""
    gs = encoders()
    varint, block_pos = gs.varint, gs.block_pos
    sx, sy, sz = spawn
    bx, by, bz = int(sx // 1), int(sy // 1), int(sz // 1)
    eid = FIRST_ID

    add_player(conn, eid, "Oyuncu1", sx - 2.0, sy, sz + 5.0, 180.0)
    set_equipment(conn, eid, [(0, ITEM_IRON_SWORD)])
    add_player(conn, eid + 1, "Oyuncu2", sx + 2.0, sy, sz + 6.0, 200.0)
    add_entity(conn, eid + 2, ENTITY_ZOMBIE, sx + 4.0, sy, sz + 7.0, 160.0)

    add_entity(conn, eid + 3, ENTITY_ARMOR_STAND, sx, sy, sz + 4.0, 180.0)
    conn.send(SET_ENTITY_DATA, varint(eid + 3) + struct.pack(">BB", ARMOR_STAND_FLAGS, DATA_BYTE) +
              struct.pack(">B", ARMOR_STAND_SHOW_ARMS) + b"\xff")
    set_equipment(conn, eid + 3, [(0, ITEM_IRON_SWORD), (1, ITEM_TORCH)])

    # A chest on the floor, its block entity, and the event that opens its lid.
    cx, cy, cz = bx - 3, by, bz + 3
    conn.send(BLOCK_UPDATE, block_pos(cx, cy, cz) + varint(STATE_CHEST))
    conn.send(BLOCK_ENTITY_DATA, block_pos(cx, cy, cz) + varint(BLOCK_ENTITY_CHEST) + b"\x0a\x00")
    conn.send(BLOCK_EVENT, block_pos(cx, cy, cz) + b"\x01\x01" + varint(BLOCK_CHEST))

    add_entity(conn, eid + 4, ENTITY_ITEM, sx + 1.0, sy, sz + 3.0)
    conn.send(SET_ENTITY_DATA, varint(eid + 4) + struct.pack(">BB", ITEM_ENTITY_ITEM,
                                                             DATA_ITEM_STACK) +
              item_stack(ITEM_DIAMOND, 3) + b"\xff")

    # A small cloud on the chest that keeps giving off flames, and a
    # burst of them above the chest, shown whatever the particle setting.
    add_entity(conn, eid + 5, ENTITY_AREA_EFFECT_CLOUD, cx + 0.5, cy + 1.0, cz + 0.5)
    conn.send(SET_ENTITY_DATA, varint(eid + 5) + struct.pack(">BB", CLOUD_RADIUS, DATA_FLOAT) +
              struct.pack(">f", 0.6) + struct.pack(">BB", CLOUD_PARTICLE, DATA_PARTICLE) +
              varint(PARTICLE_FLAME) + b"\xff")
    conn.send(LEVEL_PARTICLES, b"\x00\x01" + struct.pack(">ddd", cx + 0.5, cy + 1.5, cz + 0.5) +
              struct.pack(">ffff", 0.3, 0.3, 0.3, 0.02) + struct.pack(">I", 200) +
              varint(PARTICLE_FLAME))

    add_entity(conn, eid + 6, ENTITY_TEXT_DISPLAY, sx, sy + 2.4, sz + 4.0)
    conn.send(SET_ENTITY_DATA, varint(eid + 6) +
              struct.pack(">BBB", DISPLAY_BILLBOARD, DATA_BYTE, BILLBOARD_CENTER) +
              struct.pack(">BB", TEXT_DISPLAY_TEXT, DATA_TEXT) +
              gs.Nbt.network({"text": "Tabela", "color": "#FF80C0"}) + b"\xff")
    return eid + 7
