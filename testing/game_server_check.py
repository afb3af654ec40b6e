#!/usr/bin/env python3
"""Checks the scripted game server with a minimal client of its own: the
whole join with encryption and compression, what the record file holds,
golden bytes of each state's first packets, and the misbehaviour modes."""

import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_server as gs  # noqa: E402

from cryptography.hazmat.primitives import serialization  # noqa: E402
from cryptography.hazmat.primitives.asymmetric import padding  # noqa: E402

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "game_server.py")


class Server:
    def __init__(self, *extra):
        self.record = tempfile.NamedTemporaryFile(suffix=".jsonl", delete=False).name
        self.proc = subprocess.Popen(
            [sys.executable, SERVER, "--record", self.record, "--play-seconds", "3",
             "--keep-alive", "0.5", "--lifetime", "30", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        assert line.startswith("listening on "), line
        self.port = int(line.split()[-1])

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=30)
        self.proc.stdout.close()
        with open(self.record, encoding="utf-8") as f:
            entries = [json.loads(l) for l in f]
        os.unlink(self.record)
        return entries


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.conn = gs.Connection(self.sock)
        self.first_raw = b""

    def send(self, pid, body=b""):
        self.conn.send(pid, body)

    def recv(self):
        got = self.conn.recv(10)
        assert got is not None, "no packet from the server"
        return got

    def login(self, name="Deneme", encrypt=True):
        self.send(0, gs.varint(776) + gs.string("127.0.0.1") + gs.u16(25565) + b"\x02")
        self.send(0, gs.string(name) + gs.offline_uuid_bytes(name))
        # Read the first bytes unframed to compare them with the layout.
        self.sock.settimeout(10)
        raw = b""
        while len(raw) < 4:
            raw += self.sock.recv(4 - len(raw))
        self.first_raw = raw
        self.conn.buf += raw
        pid, body = self.recv()
        if encrypt:
            assert pid == 1, pid
            r = gs.Reader(body)
            assert r.string() == ""
            public = serialization.load_der_public_key(r.byte_array())
            challenge = r.byte_array()
            secret = os.urandom(16)
            self.send(1, gs.byte_array(public.encrypt(secret, padding.PKCS1v15())) +
                      gs.byte_array(public.encrypt(challenge, padding.PKCS1v15())))
            self.conn.enable_encryption(secret)
            pid, body = self.recv()
        return pid, body


def read_stack(r):
    """An item stack as (item, count, {component kind: VarInt value}); None
    when empty. The modes here send only VarInt-valued components."""
    count = r.varint()
    if count <= 0:
        return None
    item, added, removed = r.varint(), r.varint(), r.varint()
    components = {}
    for _ in range(added):
        kind = r.varint()
        components[kind] = r.varint()
    for _ in range(removed):
        r.varint()
    return item, count, components


class JoinTest(unittest.TestCase):
    def test_full_join_with_encryption_and_compression(self):
        server = Server()
        c = Client(server.port)
        pid, body = c.login()
        # The encryption request: a two-byte frame length (the key alone is
        # longer than 127 bytes), id 1, the empty server id.
        self.assertEqual(c.first_raw[2:4], b"\x01\x00")
        self.assertEqual((pid, body), (3, gs.varint(256)))
        c.conn.threshold = 256
        pid, body = c.recv()
        self.assertEqual(pid, 2)
        r = gs.Reader(body)
        self.assertEqual(r.take(16), gs.offline_uuid_bytes("Deneme"))
        self.assertEqual(r.string(), "Deneme")
        self.assertEqual(r.varint(), 0)
        self.assertEqual(len(r.rest()), 16)  # the session id
        c.send(3)

        config = []
        while True:
            pid, body = c.recv()
            config.append(pid)
            if pid == 3:
                break
        self.assertEqual(config, [14, 7, 7, 3])
        c.send(0, gs.string("tr_tr") + bytes([8]) + b"\x00\x01\x7f\x01\x00\x01\x00")
        c.send(3)

        ids = []
        while 72 not in ids:
            pid, body = c.recv()
            ids.append(pid)
            if pid == 72:
                teleport = gs.Reader(body).varint()
        self.assertEqual(ids[0], 49)
        self.assertEqual(ids.count(45), 25)
        self.assertLess(ids.index(12), ids.index(45))
        self.assertLess(ids.index(45), ids.index(11))
        c.send(0, gs.varint(teleport))
        c.send(30, gs.f64(8.5) + gs.f64(0.0) + gs.f64(9.5) + b"\x01")
        while True:
            pid, body = c.recv()
            if pid == 44:
                c.send(28, body)
                break
        c.sock.close()
        entries = server.close()

        hello = next(e for e in entries if e.get("event") == "hello")
        self.assertEqual(hello["name"], "Deneme")
        self.assertTrue(any(e.get("event") == "encrypted" for e in entries))
        game = [e for e in entries if e.get("state") == "game" and "id" in e]
        self.assertEqual([e["id"] for e in game[:3]], [0, 30, 28])
        self.assertEqual(game[1]["body"], (gs.f64(8.5) + gs.f64(0.0) + gs.f64(9.5) + b"\x01").hex())
        config_ids = [e["id"] for e in entries if e.get("state") == "configuration"]
        self.assertEqual(config_ids, [0, 3])

    def test_golden_first_bytes_without_encryption(self):
        server = Server("--misbehave", "no-encryption", "--compression", "-1")
        c = Client(server.port)
        pid, body = c.login(encrypt=False)
        self.assertEqual(pid, 2)
        # Login finished: length, id 2, then the profile's UUID.
        self.assertEqual(c.first_raw[1:2], b"\x02")
        self.assertEqual(c.first_raw[2:4], gs.offline_uuid_bytes("Deneme")[:2])
        c.sock.close()
        server.close()

    def test_login_disconnect_carries_a_json_reason(self):
        server = Server("--misbehave", "login-disconnect")
        c = Client(server.port)
        c.send(0, gs.varint(776) + gs.string("127.0.0.1") + gs.u16(25565) + b"\x02")
        c.send(0, gs.string("Deneme") + gs.offline_uuid_bytes("Deneme"))
        pid, body = c.recv()
        self.assertEqual(pid, 0)
        self.assertEqual(json.loads(gs.Reader(body).string()), {"text": "Sunucu bakımda"})
        c.sock.close()
        server.close()

    def join(self, *extra):
        return self.join_until(*extra, until=121)

    # Joins and reads the play state's packets up to the first one with the
    # id `until`; they are kept in c.seen.
    def join_until(self, *extra, until):
        server = Server(*extra)
        c = Client(server.port)
        c.login()
        c.conn.threshold = 256
        c.recv()
        c.send(3)
        while c.recv()[0] != 3:
            pass
        c.send(3)
        c.seen = []
        while not c.seen or c.seen[-1][0] != until:
            c.seen.append(c.recv())
        return server, c

    def test_malformed_packet_then_keep_alive(self):
        server, c = self.join("--misbehave", "malformed-packet")
        self.assertEqual(c.recv(), (121, b"\x08\x00"))
        self.assertEqual(c.recv(), (44, struct.pack(">q", 77)))
        c.sock.close()
        server.close()

    def test_oversize_frame_is_announced(self):
        server, c = self.join("--misbehave", "oversize-frame")
        with self.assertRaises(ValueError):
            c.recv()
        c.sock.close()
        server.close()

    def test_bomb_inflates_beyond_its_declared_size(self):
        server, c = self.join("--misbehave", "bomb")
        c.conn.fill(5)
        r = gs.Reader(bytes(c.conn.buf))
        length = r.varint()
        inner = gs.Reader(r.take(length))
        self.assertEqual(inner.varint(), 12)
        self.assertGreater(len(zlib.decompress(inner.rest())), 12)
        c.sock.close()
        server.close()

    def test_entities_spawn_then_move_one_block_at_a_time(self):
        server, c = self.join("--entities", "2", "--entity-step", "0.1")
        spawned, moves = [], []
        while len(moves) < 2:
            pid, body = c.recv()
            if pid == 1:
                spawned.append(gs.Reader(body).varint())
            elif pid == 53:
                moves.append(body)
        self.assertEqual(spawned, [100, 101])
        self.assertEqual(moves[0], gs.varint(100) + gs.i16(4096) + gs.i16(0) + gs.i16(0) + b"\x01")
        c.sock.close()
        server.close()

    # The packets read for `seconds`, none of them with the id `absent`.
    def read_without(self, c, absent, seconds):
        seen = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            seen.append(c.recv())
            self.assertNotEqual(seen[-1][0], absent)
        return seen

    # Reads up to the kick, checks its reason and ends the run.
    def read_the_kick(self, server, c):
        while True:
            pid, body = c.recv()
            if pid == 32:
                break
        self.assertEqual(body, gs.text("Sunucudan atıldın"))
        c.sock.close()
        server.close()

    def test_paced_entities_wait_for_each_keep_alive_answer_and_a_tick_end(self):
        server, c = self.join("--entities", "1", "--entity-step", "0.05", "--entity-paced")

        def read_without_a_move(seconds):
            return self.read_without(c, 53, seconds)

        # Unanswered, the spawn's keep-alive holds every move back; a tick
        # end before the answer counts for nothing.
        c.send(gs.SB_CLIENT_TICK_END)
        held = gs.i64(5000)
        self.assertIn((44, held), read_without_a_move(0.5))
        # Each answer and a tick end after it let one move through, followed
        # by the next keep-alive.
        for expected in (5001, 5002):
            c.send(gs.SB_KEEP_ALIVE, held)
            read_without_a_move(0.3)
            c.send(gs.SB_CLIENT_TICK_END)
            while True:
                pid, body = c.recv()
                if pid == 53:
                    break
            while True:
                pid, body = c.recv()
                self.assertNotEqual(pid, 53)
                if pid == 44 and body == gs.i64(expected):
                    held = body
                    break
        c.sock.close()
        server.close()

    def test_entities_are_removed_after_the_given_time(self):
        server, c = self.join("--entities", "2", "--entity-remove-after", "0.3")
        while True:
            pid, body = c.recv()
            if pid == gs.CB_REMOVE_ENTITIES:
                break
        self.assertEqual(body, gs.varint(2) + gs.varint(100) + gs.varint(101))
        c.sock.close()
        entries = server.close()
        self.assertTrue(any(e.get("event") == "entities_removed" for e in entries))

    def test_inventory_follows_the_position(self):
        server, c = self.join_until("--inventory", until=gs.CB_SET_HELD_SLOT)
        content = dict(c.seen)[gs.CB_CONTAINER_SET_CONTENT]
        r = gs.Reader(content)
        self.assertEqual((r.varint(), r.varint(), r.varint()), (0, 1, 46))
        stacks = [read_stack(r) for _ in range(46)]
        self.assertEqual(read_stack(r), None)
        self.assertEqual(stacks[36], (gs.ITEM_DIAMOND_SWORD, 1, {}))
        self.assertEqual(stacks[37], (gs.ITEM_GLASS, 16, {}))
        self.assertEqual(stacks[9], (gs.ITEM_STONE, 32, {}))
        self.assertEqual(sum(s is not None for s in stacks), 3)
        self.assertEqual(dict(c.seen)[gs.CB_SET_HELD_SLOT], gs.varint(2))
        ids = [pid for pid, _ in c.seen]
        self.assertLess(ids.index(72), ids.index(gs.CB_CONTAINER_SET_CONTENT))
        c.sock.close()
        server.close()

    def test_sound_follows_the_chat_line(self):
        server, c = self.join("--sound", "quenk:test.tone")
        pid, body = c.recv()
        self.assertEqual(pid, 117)
        # Inline event: 0, the name, no fixed range; players (7); x, y, z in
        # eighths of a block at the spawn (8.5, 0, 8.5); volume 1, pitch 1;
        # seed 1.
        self.assertEqual(body.hex(), "00" + "0f" + b"quenk:test.tone".hex() + "00" + "07" +
                         "00000044" + "00000000" + "00000044" + "3f800000" + "3f800000" +
                         "0000000000000001")
        c.sock.close()
        entries = server.close()
        self.assertTrue(any(e.get("event") == "sound_sent" for e in entries))

    def test_chest_opens_on_the_first_position(self):
        server, c = self.join("--container")
        c.send(30, gs.f64(8.5) + gs.f64(0.0) + gs.f64(8.5) + b"\x01")
        while True:
            pid, body = c.recv()
            if pid == gs.CB_OPEN_SCREEN:
                break
        self.assertEqual(body, gs.varint(1) + gs.varint(gs.MENU_GENERIC_9X3) + gs.text("Sandık"))
        pid, body = c.recv()
        self.assertEqual(pid, gs.CB_CONTAINER_SET_CONTENT)
        r = gs.Reader(body)
        self.assertEqual((r.varint(), r.varint(), r.varint()), (1, gs.CHEST_STATE_ID, 63))
        self.assertEqual(read_stack(r), (gs.ITEM_DIAMOND_SWORD, 1, {gs.COMPONENT_DAMAGE: 10}))
        self.assertEqual(read_stack(r), (gs.ITEM_GLASS, 16, {}))
        # A second position opens nothing more.
        c.send(30, gs.f64(8.5) + gs.f64(0.0) + gs.f64(8.6) + b"\x01")
        c.sock.close()
        entries = server.close()
        self.assertEqual(sum(e.get("event") == "chest_opened" for e in entries), 1)

    def test_dialog_follows_the_chest_on_the_first_position(self):
        server, c = self.join("--container", "--dialog")
        c.send(30, gs.f64(8.5) + gs.f64(0.0) + gs.f64(8.5) + b"\x01")
        ids = []
        while not ids or ids[-1] != 140:
            pid, body = c.recv()
            ids.append(pid)
        self.assertLess(ids.index(gs.CB_CONTAINER_SET_CONTENT), len(ids) - 1)
        # Inline (0), then an unnamed compound whose first entry is the
        # string "type"; the body compound and the root end it.
        self.assertTrue(body.startswith(bytes.fromhex("000a" + "08" + "0004") + b"type" +
                                        bytes.fromhex("0010") + b"minecraft:notice"), body.hex())
        self.assertIn(b"\x08\x00\x05title\x00\x06Duyuru", body)
        self.assertTrue(body.endswith(b"\x00\x00"))
        c.sock.close()
        entries = server.close()
        self.assertEqual(sum(e.get("event") == "dialog_shown" for e in entries), 1)

    def test_wall_stands_before_the_position_and_positions_are_recorded(self):
        server, c = self.join_until("--wall", "2,4,16,2", until=72)
        walls = [body for pid, body in c.seen if pid == gs.CB_BLOCK_UPDATE]
        self.assertEqual(walls, [gs.block_pos(x, y, 16) + gs.varint(gs.STONE_STATE)
                                 for x in (2, 3, 4) for y in (0, 1)])
        c.send(30, gs.f64(8.5) + gs.f64(0.0) + gs.f64(9.25) + b"\x01")
        c.send(31, gs.f64(1.5) + gs.f64(1.0) + gs.f64(17.5) + gs.f32(0) * 2 + b"\x01")
        c.send(32, gs.f32(0) * 2 + b"\x01")
        # The server reads all three before it sees the end of the stream;
        # closing with its packets unread would reset the connection.
        c.sock.shutdown(socket.SHUT_WR)
        while c.sock.recv(65536):
            pass
        c.sock.close()
        entries = server.close()
        seen = [(e["x"], e["y"], e["z"]) for e in entries if e.get("event") == "position"]
        self.assertEqual(seen, [(8.5, 0.0, 9.25), (1.5, 1.0, 17.5)])
        self.assertTrue(all("t" in e for e in entries))

    def test_block_actions_are_acknowledged_and_a_stop_breaks_the_block(self):
        server, c = self.join()
        pos = gs.block_pos(8, -1, -3)
        self.assertEqual(gs.Reader(pos).block_pos(), (8, -1, -3))
        c.send(gs.SB_PLAYER_ACTION, gs.varint(0) + pos + b"\x01" + gs.varint(1))
        c.send(gs.SB_PLAYER_ACTION, gs.varint(2) + pos + b"\x01" + gs.varint(2))
        use_on = (gs.varint(0) + pos + gs.varint(1) + gs.f32(0.5) * 3 + b"\x00\x00" +
                  gs.varint(3))
        c.send(gs.SB_USE_ITEM_ON, use_on)
        got = []
        while len(got) < 4:
            pid, body = c.recv()
            if pid in (gs.CB_BLOCK_CHANGED_ACK, gs.CB_BLOCK_UPDATE):
                got.append((pid, body))
        self.assertEqual(got, [(gs.CB_BLOCK_CHANGED_ACK, gs.varint(1)),
                               (gs.CB_BLOCK_UPDATE, pos + gs.varint(0)),
                               (gs.CB_BLOCK_CHANGED_ACK, gs.varint(2)),
                               (gs.CB_BLOCK_CHANGED_ACK, gs.varint(3))])
        c.sock.close()
        entries = server.close()
        acks = [(e["action"], e["seq"]) for e in entries if e.get("event") == "acknowledged"]
        self.assertEqual(acks, [(0, 1), (2, 2), ("use", 3)])

    def test_a_respawn_sends_the_columns_again(self):
        server, c = self.join("--die-after", "0", "--radius", "1")
        first = sum(1 for pid, _ in c.seen if pid == 45)
        self.assertEqual(first, 9)
        while c.recv()[0] != gs.CB_SET_HEALTH:
            pass
        c.send(gs.SB_CLIENT_COMMAND, gs.varint(0))
        after = []
        while not after or after[-1][0] != 11:
            after.append(c.recv())
        ids = [pid for pid, _ in after]
        self.assertLess(ids.index(gs.CB_RESPAWN), ids.index(72))
        self.assertLess(ids.index(72), ids.index(45))
        self.assertEqual(ids.count(45), first)
        self.assertEqual(after[-1], (11, gs.varint(first)))
        c.sock.close()
        server.close()

    def test_columns_file_replaces_the_flat_columns_and_the_dump_holds_what_was_sent(self):
        bodies = [gs.varint(45) + gs.i32(3) + gs.i32(-2) + bytes(300),
                  gs.varint(45) + gs.i32(4) + gs.i32(-2) + b"\x07" * 20]
        folder = tempfile.mkdtemp()
        columns = os.path.join(folder, "columns.bin")
        dump = os.path.join(folder, "frames.bin")
        with open(columns, "wb") as f:
            f.write(b"".join(gs.varint(len(b)) + b for b in bodies))
        server, c = self.join("--columns-file", columns, "--dump-frames", dump)
        seen = [gs.varint(pid) + body for pid, body in c.seen]
        self.assertEqual([b for b in seen if b[0] == 45], bodies)
        self.assertIn((11, gs.varint(2)), c.seen)
        c.sock.close()
        server.close()
        # The dump is the plain stream: the same packets, the first one
        # (the 300-byte column) compressed at the threshold.
        reader = gs.Connection(None)
        reader.threshold = 256
        with open(dump, "rb") as f:
            reader.buf = bytearray(f.read())
        dumped = []
        while reader.buf:
            dumped.append(reader.try_frame())
        self.assertEqual(dumped, seen)
        for path in (columns, dump):
            os.unlink(path)
        os.rmdir(folder)

    def test_a_cut_columns_file_is_refused(self):
        with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as f:
            f.write(gs.varint(10) + b"\x2d\x00")
        proc = subprocess.run([sys.executable, SERVER, "--columns-file", f.name],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=30)
        os.unlink(f.name)
        self.assertNotEqual(proc.returncode, 0)
        self.assertIn("cannot read the columns file", proc.stderr)

    def test_kick_is_a_play_disconnect_with_a_text_reason(self):
        server, c = self.join("--misbehave", "kick", "--kick-after", "0.2")
        self.read_the_kick(server, c)

    def test_a_kick_held_for_ticks_waits_for_the_answer_and_the_tick_ends(self):
        server, c = self.join("--misbehave", "kick", "--kick-after", "0.1", "--kick-ticks", "2",
                              "--play-seconds", "60")
        # Tick ends before the answer count for nothing; after it the kick
        # waits for the second.
        c.send(gs.SB_CLIENT_TICK_END)
        c.send(gs.SB_CLIENT_TICK_END)
        self.read_without(c, 32, 0.5)
        c.send(gs.SB_KEEP_ALIVE, gs.i64(6000))
        c.send(gs.SB_CLIENT_TICK_END)
        self.read_without(c, 32, 0.5)
        c.send(gs.SB_CLIENT_TICK_END)
        self.read_the_kick(server, c)

    def test_mixed_terrain_columns_hold_the_landscape(self):
        server, c = self.join_until("--terrain", "mixed", "--radius", "1", until=11)
        columns = {}
        for pid, body in c.seen:
            if pid == 45:
                r = gs.Reader(body)
                x, z = struct.unpack(">ii", r.take(8))
                self.assertEqual(r.varint(), 0)  # no heightmaps
                columns[(x, z)] = r.byte_array()
        c.sock.close()
        server.close()
        self.assertEqual(len(columns), 9)

        def block(x, y, z):
            # Walks the sections of the column from y = -64 to the one that
            # holds y, reading each one's layout as the protocol gives it.
            r = gs.Reader(columns[(x >> 4, z >> 4)])
            for index in range((y + 64) // 16 + 1):
                counts = r.take(4)
                bits = r.take(1)[0]
                if bits == 0:
                    palette = [r.varint()]
                elif bits <= 8:
                    palette = [r.varint() for _ in range(r.varint())]
                else:
                    palette = None
                words = [] if bits == 0 else [
                    struct.unpack(">Q", r.take(8))[0] for _ in range(-(-4096 // (64 // bits)))]
                self.assertEqual(r.take(2), b"\x00\x00")  # biomes: one value, plains
            i = (y & 15) * 256 + (z & 15) * 16 + (x & 15)
            if bits == 0:
                return palette[0], counts
            per = 64 // bits
            value = (words[i // per] >> ((i % per) * bits)) & ((1 << bits) - 1)
            return (palette[value] if palette else value), counts

        self.assertEqual(block(0, -1, 0)[0], gs.STATE_GRASS)
        self.assertEqual(block(0, -3, 0)[0], gs.STATE_DIRT)
        self.assertEqual(block(0, -30, 0), (gs.STATE_STONE, b"\x10\x00\x00\x00"))
        self.assertEqual(block(10, -1, 17)[0], gs.STATE_WATER)
        self.assertEqual(block(7, -1, 15)[0], gs.STATE_SAND)
        self.assertEqual(block(3, 2, 16)[0], gs.STATE_OAK_LOG)
        self.assertEqual(block(3, 6, 16)[0], gs.STATE_OAK_LEAVES)
        self.assertEqual(block(9, 0, 12)[0], gs.STATE_CHEST)
        self.assertEqual(block(5, 0, 13)[0], gs.STATE_OAK_STAIRS)
        self.assertEqual(block(5, 0, 11)[0], gs.STATE_STONE_SLAB)
        self.assertEqual(block(11, 1, 13)[0], gs.STATE_GLASS)
        self.assertEqual(block(0, 5, 0)[0], 0)
        # The surface section counts its blocks and the water among them.
        _, counts = block(10, -1, 17)
        self.assertEqual(struct.unpack(">hh", counts), (4096, 25))


if __name__ == "__main__":
    unittest.main(verbosity=2)
