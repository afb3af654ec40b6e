#!/usr/bin/env python3
"""Checks the game server's entity scene with the self-check's own client:
after the join it sends the scene's packets in order, with the layouts the
scene's comments name."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import entity_scene as scene  # noqa: E402
import game_server as gs  # noqa: E402
import game_server_check as check  # noqa: E402


class EntitySceneTest(unittest.TestCase):
    def test_scene_follows_the_join(self):
        # Up to the chat line, which ends the join.
        server, c = check.JoinTest.join_until(self, "--entity-scene", until=121)
        got = [c.recv() for _ in range(19)]
        ids = [pid for pid, _ in got]
        self.assertEqual(ids, [
            scene.PLAYER_INFO_UPDATE, scene.ADD_ENTITY, scene.SET_EQUIPMENT,
            scene.PLAYER_INFO_UPDATE, scene.ADD_ENTITY, scene.ADD_ENTITY,
            scene.ADD_ENTITY, scene.SET_ENTITY_DATA, scene.SET_EQUIPMENT,
            scene.BLOCK_UPDATE, scene.BLOCK_ENTITY_DATA, scene.BLOCK_EVENT,
            scene.ADD_ENTITY, scene.SET_ENTITY_DATA, scene.ADD_ENTITY, scene.SET_ENTITY_DATA,
            scene.LEVEL_PARTICLES, scene.ADD_ENTITY, scene.SET_ENTITY_DATA,
        ])
        # The armor stand's flags show its arms; its hands hold a sword and a torch.
        self.assertEqual(got[7][1], gs.varint(503) + bytes([15, 0, 0x04, 0xFF]))
        self.assertEqual(got[8][1], gs.varint(503) + b"\x80" + scene.item_stack(959) + b"\x01" +
                         scene.item_stack(350))
        # The block event opens the chest at (5, 0, 11).
        self.assertEqual(got[11][1], gs.block_pos(5, 0, 11) + b"\x01\x01" + gs.varint(201))
        # 200 flames, always shown.
        particles = got[16][1]
        self.assertEqual(particles[:2], b"\x00\x01")
        self.assertEqual(struct.unpack(">I", particles[42:46])[0], 200)
        # The text display turns to the camera and shows a pink text.
        self.assertEqual(got[18][1][:len(gs.varint(506)) + 5],
                         gs.varint(506) + bytes([15, 0, 3, 23, 5]))
        self.assertTrue(got[18][1].endswith(b"\xff"))
        c.sock.close()
        server.close()


if __name__ == "__main__":
    unittest.main()
