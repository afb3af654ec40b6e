#!/usr/bin/env python3
"""Starts the demo's stand-in services on 127.0.0.1 and the launcher.

  run_demo.py BUILD_DIR PORT

The stand-ins (test fixtures, apart from the product): nginx on PORT serves
the game vendor's version list, description, client jar and assets and the
server's texture pack; testing/stats_server.py answers the stats service's
requests behind it under /quenk/api. The launcher was built with these
addresses as its build settings and keeps its files in BUILD_DIR/home
(QUENK_HOME). With a display the launcher opens there and the demo ends when
its window is closed; without one it runs under Xvfb, presses play and writes
screenshots to BUILD_DIR/demo-*.png.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.25)
    raise SystemExit(f"demo: timed out waiting for {what}")


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def nginx_conf(work, www, port, stats_port):
    return f"""
daemon off;
worker_processes 1;
pid {work}/nginx.pid;
error_log {work}/nginx-error.log;
events {{ worker_connections 64; }}
http {{
  access_log {work}/nginx-access.log;
  client_body_temp_path {work}/tmp;
  proxy_temp_path {work}/tmp;
  fastcgi_temp_path {work}/tmp;
  uwsgi_temp_path {work}/tmp;
  scgi_temp_path {work}/tmp;
  types {{ application/json json; application/zip zip; }}
  default_type application/octet-stream;
  server {{
    listen 127.0.0.1:{port};
    root {www};
    location /quenk/api/ {{ proxy_pass http://127.0.0.1:{stats_port}; proxy_set_header Host $host; }}
  }}
}}
"""


def answers(url):
    try:
        with urllib.request.urlopen(url, timeout=2) as reply:
            return reply.status == 200
    except OSError:
        return False


def screenshot(display, path):
    subprocess.run(["import", "-display", display, "-window", "root", path], check=False)
    print(f"demo: screenshot {path}")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, port = os.path.abspath(argv[1]), int(argv[2])
    app = os.path.join(build, "bin", "quenk_app")
    work = os.path.join(build, "demo")
    www, home = os.path.join(work, "www"), os.path.join(build, "home")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "tmp"))
    base = f"http://127.0.0.1:{port}"
    subprocess.run([sys.executable, os.path.join(HERE, "make_data.py"), www, base, os.path.join(work, "stats.json")],
                   check=True)
    os.makedirs(home, exist_ok=True)
    if not os.path.exists(os.path.join(home, "launcher.json")):
        with open(os.path.join(home, "launcher.json"), "w", encoding="utf-8") as f:
            json.dump({"username": "Demo_1"}, f)

    children = []
    try:
        stats_port_file = os.path.join(work, "stats.port")
        children.append(subprocess.Popen([sys.executable, os.path.join(ROOT, "testing", "stats_server.py"),
                                          os.path.join(work, "stats.json"), stats_port_file,
                                          os.path.join(work, "stats-requests.log")]))
        wait_for(lambda: read(stats_port_file).strip(), 10, "the stats stand-in")
        stats_port = int(read(stats_port_file))
        conf = os.path.join(work, "nginx.conf")
        with open(conf, "w") as f:
            f.write(nginx_conf(work, www, port, stats_port))
        children.append(subprocess.Popen(["nginx", "-c", conf, "-p", work], stderr=subprocess.DEVNULL))
        wait_for(lambda: answers(f"{base}/mc/game/version_manifest_v2.json"), 10, "nginx")
        print(f"demo: stand-ins on {base} (stats under /quenk/api); launcher root {home}")

        env = dict(os.environ, QUENK_HOME=home, FAKE_CLIENT_SLEEP_MS="6000", FAKE_CLIENT_LINES="4")
        if os.environ.get("DISPLAY"):
            return subprocess.run([app], env=env).returncode

        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        children.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            display = ":" + r.readline().strip()
        env["DISPLAY"] = display
        print(f"demo: no display; running under Xvfb {display}")
        launcher = subprocess.Popen([app], env=env)
        children.append(launcher)
        log = os.path.join(home, "logs", "launcher.log")
        window = []

        def find_window():
            out = subprocess.run(["xdotool", "search", "--name", "^QUENK Launcher$"], env=env,
                                 capture_output=True, text=True).stdout.split()
            window[:] = out[:1]
            return bool(out)

        wait_for(find_window, 60, "the launcher's window")
        time.sleep(8)
        screenshot(display, os.path.join(build, "demo-start.png"))
        # The play button, bottom of the left panel.
        subprocess.run(["xdotool", "mousemove", "--window", window[0], "184", "648", "click", "1"], env=env)
        wait_for(lambda: "oyun açıldı" in read(log) or "HATA [oyna]" in read(log), 120, "the game to start")
        if "HATA [oyna]" in read(log):
            time.sleep(1)
            screenshot(display, os.path.join(build, "demo-error.png"))
            print(read(log))
            return 1
        print("demo: the game client started")
        wait_for(lambda: "oyun kapandı" in read(log), 60, "the game to end")
        time.sleep(2)
        screenshot(display, os.path.join(build, "demo-after-game.png"))
        subprocess.run(["xdotool", "mousemove", "--window", window[0], "1257", "25", "click", "1"], env=env)
        launcher.wait(20)
        print(read(log))
        return 0
    finally:
        for child in reversed(children):
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    child.kill()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
