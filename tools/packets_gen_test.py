#!/usr/bin/env python3
"""Checks that gen_packets.py writes the unions of calyra-protocol's
packets.txt and stops, naming the line, on a list that would give packets
other ids than the server's: a gap or a repeat in the ids, a record twice in
one union, a packet of a state and direction that has no union.

Usage: packets_gen_test.py <calyra-protocol/packets.txt>
"""

import pathlib
import re
import subprocess
import sys
import tempfile

GENERATOR = pathlib.Path(__file__).with_name("gen_packets.py")


def run(data, out):
    return subprocess.run([sys.executable, str(GENERATOR), str(data), str(out)],
                          capture_output=True, text=True)


def first_line(text, pattern):
    return next(i for i, line in enumerate(text.splitlines()) if re.match(pattern, line))


def main():
    original = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")
    lines = original.splitlines()
    keep_alive = first_line(original, r"game\s+clientbound\s+0x2c\s")
    cases = {
        "an id skipped": (keep_alive, lambda l: l.replace("0x2c", "0x2d", 1), "is not the next"),
        "an id repeated": (keep_alive, lambda l: l.replace("0x2c", "0x2b", 1), "is not the next"),
        "a state without a union": (keep_alive, lambda l: l.replace("game ", "gmae ", 1),
                                    "no union of gmae clientbound"),
        "a record under the other direction's name": (
            keep_alive, lambda l: l.replace("ClientboundKeepAlive", "ServerboundKeepAlive"),
            "is named Clientbound<case>"),
    }
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        good = run(sys.argv[1], tmp / "good")
        header = tmp / "good/calyra-protocol/generated/game_clientbound.hpp"
        if good.returncode != 0 or not header.exists():
            failures.append(f"the list as it is: {good.stderr.strip()}")
        elif "struct PacketId<calyra_protocol::packets::game::GameClientboundTag, " \
             "calyra_protocol::packets::common::ClientboundKeepAlive> {\n" \
             "    static constexpr std::uint32_t value = 44;" not in header.read_text():
            failures.append("keep-alive is not id 44 of the game union")
        for name, (index, change, message) in cases.items():
            changed = list(lines)
            changed[index] = change(changed[index])
            data = tmp / "packets.txt"
            data.write_text("\n".join(changed) + "\n", encoding="utf-8")
            r = run(data, tmp / "out")
            if r.returncode == 0:
                failures.append(f"{name}: generated")
            elif message not in r.stderr or f":{index + 1}:" not in r.stderr:
                failures.append(f"{name}: {r.stderr.strip()}")
        twice = list(lines)
        twice.insert(keep_alive + 1, re.sub(r"0x2c", "0x2d", lines[keep_alive]))
        shifted = [twice[i] if i <= keep_alive + 1 else
                   re.sub(r"0x([0-9a-f]+)", lambda m: f"0x{int(m.group(1), 16) + 1:02x}", twice[i], 1)
                   if re.match(r"game\s+clientbound\s", twice[i]) else twice[i]
                   for i in range(len(twice))]
        data = tmp / "packets.txt"
        data.write_text("\n".join(shifted) + "\n", encoding="utf-8")
        r = run(data, tmp / "out")
        if r.returncode == 0 or "twice in GameClientboundPacket" not in r.stderr:
            failures.append(f"a record twice: {r.stderr.strip() or 'generated'}")
    for f in failures:
        print(f"FAIL {f}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
