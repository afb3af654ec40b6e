#!/usr/bin/env python3
"""The real launcher under Xvfb: it starts, shows the page, answers overview
through the real bridge, closes cleanly from the page's close button, and
its screenshot is not blank.

  xvfb_smoke.py QUENK_APP SCREENSHOT
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise SystemExit(f"timed out waiting for {what}")


def main(argv):
    app, screenshot = argv[1], argv[2]
    home = tempfile.mkdtemp(prefix="quenk-xvfb-")
    xvfb = launcher = None
    try:
        with open(os.path.join(home, "launcher.json"), "w", encoding="utf-8") as f:
            json.dump({"username": "Demo_1"}, f)
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            display = ":" + r.readline().strip()
        env = dict(os.environ, DISPLAY=display, QUENK_HOME=home, QUENK_LOG="app_shell=debug",
                   ASAN_OPTIONS="detect_leaks=0")
        err_path = os.path.join(home, "stderr.txt")
        err = open(err_path, "w")
        launcher = subprocess.Popen([app], env=env, stdout=err, stderr=err)

        def stderr_text():
            with open(err_path, encoding="utf-8", errors="replace") as f:
                return f.read()

        wait_for(lambda: "command overview" in stderr_text() or launcher.poll() is not None, 60, "the overview command")
        if launcher.poll() is not None:
            raise SystemExit(f"the launcher ended early ({launcher.returncode}):\n{stderr_text()}")
        window = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "^QUENK Launcher$"], env=env,
                                                 capture_output=True, text=True).stdout.split(), 30, "the window")[0]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env,
                                  capture_output=True, text=True).stdout
        size = dict(line.split("=") for line in geometry.split())
        print(f"window {window}: {size.get('WIDTH')} x {size.get('HEIGHT')} at {size.get('X')}, {size.get('Y')}")
        if (size.get("WIDTH"), size.get("HEIGHT")) != ("1280", "720"):
            raise SystemExit("the window is not 1280 x 720")
        time.sleep(8)  # the page's fonts, pictures and scene
        os.makedirs(os.path.dirname(screenshot), exist_ok=True)
        subprocess.run(["import", "-display", display, "-window", "root", screenshot], check=True, env=env)
        colours = int(subprocess.run(["convert", screenshot, "-format", "%k", "info:"], capture_output=True,
                                     text=True, check=True).stdout)
        print(f"screenshot {screenshot}: {colours} colours")
        if colours < 200:
            raise SystemExit("the screenshot is blank:\n" + stderr_text())
        with open(os.path.join(home, "logs", "launcher.log"), encoding="utf-8") as f:
            if "launcher 0.2.1 açıldı" not in f.read():
                raise SystemExit("the launcher log has no start line")

        # The page's own close button, top right of the frameless window.
        subprocess.run(["xdotool", "mousemove", "--window", window, "1257", "25", "click", "1"], env=env, check=True)
        try:
            code = launcher.wait(20)
        except subprocess.TimeoutExpired:
            raise SystemExit("the launcher did not close from its close button")
        if code != 0:
            raise SystemExit(f"the launcher ended with {code}:\n{stderr_text()}")
        print("1 passed, 0 failed")
        return 0
    finally:
        for process in (launcher, xvfb):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
