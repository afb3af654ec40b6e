#!/usr/bin/env python3
"""Writes the demo's stand-in data (test fixtures, not part of the product).

  make_data.py WWW BASE_URL STATS_JSON [CLIENT_JAR]

WWW gets what the game vendor's hosts and the network's server host serve:
the version list, the version description, the client jar (CLIENT_JAR, the
stand-in jar, or random bytes without it), an asset index with a few
objects, and the server's texture pack. STATS_JSON gets the data
of testing/stats_server.py: leader boards and a few players.
"""

import hashlib
import io
import json
import os
import random
import sys
import zipfile


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def sha1(data):
    return hashlib.sha1(data).hexdigest()


def vendor(www, base, client_jar):
    rng = random.Random(26)
    objects = {}
    for i in range(40):
        blob = bytes(rng.getrandbits(8) for _ in range(rng.randint(2000, 60000)))
        h = sha1(blob)
        write(os.path.join(www, "objects", h[:2], h), blob)
        objects[f"minecraft/sounds/demo/s{i}.ogg"] = {"hash": h, "size": len(blob)}
    index = json.dumps({"objects": objects}).encode()
    write(os.path.join(www, "indexes", "29.json"), index)
    if client_jar:
        with open(client_jar, "rb") as f:
            jar = f.read()
    else:
        jar = b"PK-demo-client-jar" + bytes(rng.getrandbits(8) for _ in range(400000))
    write(os.path.join(www, "client.jar"), jar)
    description = json.dumps({
        "id": "26.2", "type": "release", "mainClass": "net.minecraft.client.main.Main",
        "assetIndex": {"id": "29", "url": f"{base}/indexes/29.json", "sha1": sha1(index), "size": len(index)},
        "downloads": {"client": {"url": f"{base}/client.jar", "sha1": sha1(jar), "size": len(jar)}},
    }, indent=2).encode()
    dsha = sha1(description)
    write(os.path.join(www, "v1", dsha, "26.2.json"), description)
    write(os.path.join(www, "mc/game/version_manifest_v2.json"), json.dumps({
        "latest": {"release": "26.2"},
        "versions": [{"id": "26.2", "type": "release", "url": f"{base}/v1/{dsha}/26.2.json", "sha1": dsha}],
    }, indent=2))


def texture_pack(www):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("pack.mcmeta", json.dumps({"pack": {"pack_format": 64, "description": "QUENK demo"}}))
        z.writestr("assets/minecraft/textures/block/demo.txt", "demo pack\n" * 2000)
    write(os.path.join(www, "packs", "drovstrike.zip"), buffer.getvalue())


def player(name, mmr, rank, kills, deaths, matches, wins, kd_place, rating_place):
    return {
        "name": name, "mmr": mmr, "placed": rank >= 0, "rank": rank, "played": min(matches, 10),
        "matches": matches, "wins": wins, "losses": matches - wins, "draws": 0, "kills": kills,
        "deaths": deaths, "assists": kills // 3, "headshots": kills * 2 // 5, "mvps": wins // 3,
        "places": {"kd": kd_place, "rating": rating_place},
    }


def stats(path):
    ranks = [0, 700, 800, 880, 950, 1010, 1070, 1130, 1190, 1250, 1320, 1400, 1480, 1570, 1670, 1780, 1900, 2050]
    people = [
        player("Kartal", 2140, 17, 3120, 1180, 212, 131, 1, 1),
        player("Bozkurt", 1930, 16, 2650, 1310, 190, 108, 3, 2),
        player("Demo_1", 1336, 10, 1410, 700, 96, 51, 2, 3),
        player("Sahin", 1190, 8, 980, 760, 88, 41, 5, 4),
        player("Ceren_K", 1010, 5, 860, 540, 70, 37, 4, 5),
        player("Toprak", 760, 1, 420, 610, 44, 15, 6, 6),
        player("Yeni_oyuncu", 900, -1, 50, 60, 6, 3, None, None),
    ]
    ranked = [p for p in people if p["places"]["kd"]]
    strip = lambda p: {k: v for k, v in p.items() if k != "places"}
    boards = {
        "updated": 1766000000, "placementMatches": 10, "minMatches": 10, "ranks": ranks,
        "kd": {"total": len(ranked), "top": [strip(p) for p in sorted(ranked, key=lambda p: p["places"]["kd"])]},
        "rating": {"total": len(ranked), "top": [strip(p) for p in sorted(ranked, key=lambda p: p["places"]["rating"])]},
    }
    players = {p["name"].lower(): {"player": p, "drc": {"state": "ok", "balance": 1250, "status": None}} for p in people}
    write(path, json.dumps({"prefix": "/quenk/api", "boards": boards, "players": players, "tokens": {}}, indent=2))


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    www, base, stats_path = argv[1], argv[2].rstrip("/"), argv[3]
    vendor(www, base, argv[4] if len(argv) == 5 else None)
    texture_pack(www)
    stats(stats_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
