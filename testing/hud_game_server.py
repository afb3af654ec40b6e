#!/usr/bin/env python3
"""testing/game_server.py with HUD traffic for the proxy's tests.

Takes the same options, and two of its own: --plain, which leaves the stream
unencrypted whatever --misbehave says (so a kick can be read by the proxy),
--session-token BODY, the "quenk:session" payload sent after the HUD
packets, and --chat TEXT (repeatable), system chat lines sent after the HUD
packets. Right after the welcome chat line of the play state it sends, in
this order: a boss bar (add), the tab list's header and footer, a title, a
listed player-list entry with a display name, an action bar text, and the token.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import game_server as gs  # noqa: E402

BAR = bytes(range(1, 17))
PLAYER = bytes(range(16, 32))


def hud_packets():
    return [
        (9, BAR + gs.varint(0) + gs.text("Sınır") + gs.f32(0.5) + gs.varint(1) + gs.varint(2) +
         gs.u8(1)),
        (122, gs.text("Üst") + gs.text("Alt")),
        (114, gs.text("Başlık")),
        # Added, listed (a player the server leaves unlisted is hidden from
        # the tab list) and given a display name.
        (70, gs.u8(0x29) + gs.varint(1) + PLAYER + gs.string("Ayse") + gs.varint(0) +
         gs.bool_(True) + gs.u8(1) + gs.text("Ayşe*")),
        (87, gs.text("Çubuk")),
    ]


PLAIN = "--plain" in sys.argv
if PLAIN:
    sys.argv.remove("--plain")
SESSION_TOKEN = None
if "--session-token" in sys.argv:
    at = sys.argv.index("--session-token")
    SESSION_TOKEN = sys.argv[at + 1].encode()
    del sys.argv[at:at + 2]
CHAT_LINES = []
while "--chat" in sys.argv:
    at = sys.argv.index("--chat")
    CHAT_LINES.append(sys.argv[at + 1])
    del sys.argv[at:at + 2]
CUSTOM_PAYLOAD = 24
SYSTEM_CHAT = 121


class HudSession(gs.Session):
    def encrypt(self):
        if not PLAIN:
            super().encrypt()

    def play(self):
        plain_send = self.conn.send

        def send(packet_id, body=b""):
            plain_send(packet_id, body)
            if self.state == "game" and packet_id == SYSTEM_CHAT:
                for pid, payload in hud_packets():
                    plain_send(pid, payload)
                for line in CHAT_LINES:
                    plain_send(SYSTEM_CHAT, gs.text(line) + gs.bool_(False))
                CHAT_LINES.clear()
                if SESSION_TOKEN is not None:
                    plain_send(CUSTOM_PAYLOAD, gs.string("quenk:session") + SESSION_TOKEN)

        self.conn.send = send
        super().play()


if __name__ == "__main__":
    gs.Session = HudSession
    gs.main()
