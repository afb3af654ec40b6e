#!/usr/bin/env python3
"""testing/game_server.py with HUD traffic for the proxy's tests.

Takes the same options, and its own: --plain, which leaves the stream
unencrypted whatever --misbehave says (so a kick can be read by the proxy),
--session-token BODY, the "quenk:session" payload sent after the HUD
packets, --chat TEXT (repeatable), system chat lines sent after the HUD
packets, --title-stay TICKS, how long the title stays (without it the
client's default times hold), and --demo-hud, which sends what the network's
lobby shows a player who joins in place of the test texts (see
demo_hud_packets and demo_hotbar_packets). Right after the welcome chat line
of the play state it sends, in this order: a boss bar (add), the tab list's
header and footer, the titles' times (with --title-stay), a title, a listed
player-list entry with a display name, an action bar text, and the token.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import game_server as gs  # noqa: E402

BAR = bytes(range(1, 17))
PLAYER = bytes(range(16, 32))


def hud_packets():
    times = ([] if TITLE_STAY is None else
             [(CB_SET_TITLES_ANIMATION, gs.i32(10) + gs.i32(TITLE_STAY) + gs.i32(20))])
    return [
        (9, BAR + gs.varint(0) + gs.text("Sınır") + gs.f32(0.5) + gs.varint(1) + gs.varint(2) +
         gs.u8(1)),
        (122, gs.text("Üst") + gs.text("Alt")),
    ] + times + [
        (114, gs.text("Başlık")),
        # Added, listed (a player the server leaves unlisted is hidden from
        # the tab list) and given a display name.
        (70, gs.u8(0x29) + gs.varint(1) + PLAYER + gs.string("Ayse") + gs.varint(0) +
         gs.bool_(True) + gs.u8(1) + gs.text("Ayşe*")),
        (87, gs.text("Çubuk")),
    ]


# Registry ids of this protocol version for the demo's hotbar.
ITEM_BOW = 922
ITEM_ARROW = 923
ITEM_GOLDEN_APPLE = 1014
ITEM_OAK_PLANKS = 63
ITEM_COOKED_BEEF = 1140
CB_SET_TITLES_ANIMATION = 115
CB_SET_SUBTITLE = 112


def demo_hud_packets(name):
    """A lobby's greeting: a chat line, a title and subtitle that stay half a
    minute (long enough to be photographed), a boss bar, and the tab list's
    header, footer and players, the joining one among them."""
    players = [(gs.offline_uuid_bytes(name), name, name), (bytes(range(32, 48)), "Ayse_K", "Ayşe"),
               (bytes(range(48, 64)), "Mert42", "Mert")]
    entries = b"".join(
        uid + gs.string(login) + gs.varint(0) + gs.bool_(True) + gs.u8(1) + gs.text(shown)
        for uid, login, shown in players)
    return [
        (SYSTEM_CHAT, gs.Nbt.network({"text": "[QUENK] Takım ölüm maçına hoş geldin, " + name + "!",
                                      "color": "yellow"}) + gs.bool_(False)),
        (CB_SET_TITLES_ANIMATION, gs.i32(10) + gs.i32(600) + gs.i32(20)),
        (CB_SET_SUBTITLE, gs.Nbt.network({"text": "Maç birazdan başlıyor", "color": "white"})),
        (114, gs.Nbt.network({"text": "QUENK", "color": "gold", "bold": True})),
        (9, BAR + gs.varint(0) + gs.Nbt.network({"text": "Kırmızı 3 - 2 Mavi", "color": "white"}) +
         gs.f32(0.6) + gs.varint(2) + gs.varint(0) + gs.u8(0)),
        (122, gs.Nbt.network({"text": "QUENK Ağı", "color": "gold"}) + gs.text("oyna.quenk.net")),
        # Added and listed, each with a display name.
        (70, gs.u8(0x29) + gs.varint(len(players)) + entries),
    ]


def demo_hotbar_packets():
    """A fighter's hotbar: a sword (held), a bow and arrows, food and blocks."""
    slots = [gs.item_stack()] * 46
    hotbar = [(gs.ITEM_DIAMOND_SWORD, 1), (ITEM_BOW, 1), (ITEM_ARROW, 64),
              (ITEM_GOLDEN_APPLE, 5), (ITEM_COOKED_BEEF, 16), (ITEM_OAK_PLANKS, 32),
              (gs.ITEM_GLASS, 16)]
    for k, (item, count) in enumerate(hotbar):
        slots[36 + k] = gs.item_stack(item, count)
    return [
        (gs.CB_CONTAINER_SET_CONTENT, gs.varint(0) + gs.varint(1) + gs.varint(len(slots)) +
         b"".join(slots) + gs.item_stack()),
        (gs.CB_SET_HELD_SLOT, gs.varint(0)),
    ]


PLAIN = "--plain" in sys.argv
if PLAIN:
    sys.argv.remove("--plain")
SESSION_TOKEN = None
if "--session-token" in sys.argv:
    at = sys.argv.index("--session-token")
    SESSION_TOKEN = sys.argv[at + 1].encode()
    del sys.argv[at:at + 2]
DEMO_HUD = "--demo-hud" in sys.argv
if DEMO_HUD:
    sys.argv.remove("--demo-hud")
TITLE_STAY = None
if "--title-stay" in sys.argv:
    at = sys.argv.index("--title-stay")
    TITLE_STAY = int(sys.argv[at + 1])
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
                packets = (demo_hud_packets(self.name) + demo_hotbar_packets() if DEMO_HUD
                           else hud_packets())
                for pid, payload in packets:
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
