#!/usr/bin/env python3
"""Writes what the network's download host serves in the demo (test fixtures,
not part of the product).

  download_host.py WWW BUILD_DIR KEYS_DIR [GAME_SERVER]

WWW gets the content list quenk.json, the list built into the launcher of
BUILD_DIR with that build's settings filled in (and the game server's
address GAME_SERVER, host:port, in place of the build's server host, whose
port the demo's web server holds), its detached signature
quenk.json.sig made with the demo's key in KEYS_DIR (testing/demo/keys.py),
and the update feed latest.json, which offers the launcher's own version, so
no update.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import keys  # noqa: E402

TEMPLATE = os.path.join(ROOT, "quenk-core", "data", "embedded_content_list.json.in")


def build_settings(build):
    """The QUENK_* cache variables of a CMake build folder."""
    settings = {}
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"(QUENK_[A-Z0-9_]+):[A-Z]+=(.*)$", line.rstrip("\n"))
            if m:
                settings[m.group(1)] = m.group(2)
    return settings


def content_list(settings, game_server=None):
    # The same bytes the build embeds: host settings filled in, CR LF line
    # ends, no final line break.
    with open(TEMPLATE, encoding="utf-8") as f:
        text = f.read()
    if game_server:
        text = text.replace('"address": "@QUENK_GAME_SERVER_HOST@"', f'"address": "{game_server}"')
    for name in ("QUENK_GAME_SERVER_HOST", "QUENK_MOD_FILE_HOST", "QUENK_PACK_ID"):
        text = text.replace(f"@{name}@", settings[name])
    return text.rstrip("\n").replace("\n", "\r\n").encode()


def update_feed(settings):
    version = settings["QUENK_LAUNCHER_VERSION"]
    host = settings["QUENK_DOWNLOAD_HOST"]
    # Never fetched: the feed offers no newer version.
    return (f'{{"version": "{version}", "pub_date": "2026-01-01T00:00:00Z", '
            f'"url": "https://{host}/QUENK_{version}_x64-setup.exe", "signature": "unused"}}\n')


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    www, build, keys_dir = argv[1:4]
    game_server = argv[4] if len(argv) == 5 else None
    settings = build_settings(build)
    os.makedirs(www, exist_ok=True)
    list_path = os.path.join(www, "quenk.json")
    with open(list_path, "wb") as f:
        f.write(content_list(settings, game_server))
    with open(list_path + ".sig", "w") as f:
        f.write(keys.sign(keys_dir, list_path) + "\n")
    with open(os.path.join(www, "latest.json"), "w") as f:
        f.write(update_feed(settings))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
