#!/usr/bin/env python3
"""The real launcher under Xvfb: it starts, shows the page, answers overview
through the real bridge, closes cleanly from the page's close button, and
its screenshot is not blank.

  xvfb_smoke.py QUENK_APP SCREENSHOT
"""

import os
import shutil
import subprocess
import sys

from xvfb_support import Session, wait_for_still_page


def keep(shot, path):
    """Copies the shot to `path` whole: a reader never sees half of it."""
    if not os.path.exists(shot):
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    part = f"{path}.{os.getpid()}.part"
    shutil.copyfile(shot, part)
    os.replace(part, path)


def main(argv):
    screenshot = argv[2]
    with Session(argv[1]) as session:
        launcher, output = session.start()
        window = session.started(launcher, output)
        geometry = session.xdotool("getwindowgeometry", "--shell", window)
        size = dict(line.split("=") for line in geometry.split())
        print(f"window {window}: {size.get('WIDTH')} x {size.get('HEIGHT')} at {size.get('X')}, {size.get('Y')}")
        if (size.get("WIDTH"), size.get("HEIGHT")) != ("1280", "720"):
            raise SystemExit("the window is not 1280 x 720")
        # The shots are taken in the session's own folder, so that runs side
        # by side never read each other's; the last is kept for a reader.
        shot = os.path.join(session.home, "shot.png")
        try:
            _, colours = wait_for_still_page(session, shot, 120, output)
        finally:
            keep(shot, screenshot)
        print(f"screenshot {screenshot}: {colours} colours")
        with open(os.path.join(session.home, "logs", "launcher.log"), encoding="utf-8") as f:
            if "launcher 0.2.1 açıldı" not in f.read():
                raise SystemExit("the launcher log has no start line")

        # The page's own close button, top right of the frameless window.
        session.xdotool("mousemove", "--window", window, "1257", "25", "click", "1")
        try:
            code = launcher.wait(20)
        except subprocess.TimeoutExpired:
            raise SystemExit("the launcher did not close from its close button")
        if code != 0:
            raise SystemExit(f"the launcher ended with {code}:\n{output()}")
        print("1 passed, 0 failed")
        return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
