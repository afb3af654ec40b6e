#!/usr/bin/env python3
"""Starts the demo's stand-in services on 127.0.0.1 and the launcher.

  run_demo.py BUILD_DIR PORT

The stand-ins (test fixtures, apart from the product): nginx on PORT serves
the game vendor's version list, description, client jar (the stand-in jar of
BUILD_DIR, standin/26.2.jar) and assets and the server's texture pack; testing/stats_server.py answers the stats service's
requests behind it under /quenk/api. The same nginx is the network's download
host over https on the port of the build's download host setting, with the
demo's server certificate (keys in BUILD_DIR/demo-keys, testing/demo/keys.py):
the content list signed by the demo's key and the update feed
(testing/demo/download_host.py), which names the scripted game server
(testing/hud_game_server.py: unencrypted as for an offline account, with the
lobby's HUD texts and hotbar, its mixed terrain and entity scene) on port
PORT + 2 as the server to join. The launcher was built with these addresses,
the demo's list key and the demo's certificate authority as its build
settings and keeps its files in BUILD_DIR/home (QUENK_HOME). With a display
the launcher opens there and the demo ends when its window is closed; without
one it runs under Xvfb, presses play, checks that the list came signed from
the download host, waits for the client to join, closes it as a window
manager would and checks that it ended with 0, and writes screenshots to
BUILD_DIR/demo-*.png: at start, during the installation, of the client in
the game (demo-game.png), after the game, and of an error (the stand-ins
stopped and the client jar gone, so the next play cannot fetch it).
"""

import json
import os
import shutil
import signal
import ssl
import grp
import pwd
import subprocess
import sys
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import download_host  # noqa: E402


def wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.25)
    raise SystemExit(f"demo: timed out waiting for {what}")


def read(path, start=0):
    try:
        with open(path, "rb") as f:
            f.seek(start)
            return f.read().decode("utf-8", errors="replace")
    except OSError:
        return ""


def nginx_conf(work, www, port, stats_port, download_www, download_port, keys_dir):
    # Started by root, nginx would hand its requests to workers running as
    # nobody, who cannot read a tree in a private folder (a home, a mktemp
    # folder): they run as the demo's user, as the other stand-ins do.
    user = ""
    if os.geteuid() == 0:
        user = f"user {pwd.getpwuid(os.geteuid()).pw_name} {grp.getgrgid(os.getegid()).gr_name};"
    return f"""
{user}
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
    # Slow enough that the progress strip can be photographed mid-download.
    location = /client.jar {{ limit_rate 512k; }}
  }}
  server {{
    listen 127.0.0.1:{download_port} ssl;
    ssl_certificate {keys_dir}/server.pem;
    ssl_certificate_key {keys_dir}/server.key;
    root {download_www};
  }}
}}
"""


def answers(url, context=None, log=None):
    """Whether the stand-in at url answers yet; one that answers with an
    error ends the demo with that error (and the end of its log)."""
    try:
        with urllib.request.urlopen(url, timeout=2, context=context) as reply:
            return reply.status == 200
    except urllib.error.HTTPError as e:
        detail = read(log)[-2000:] if log else ""
        raise SystemExit(f"demo: {url} answered {e.code} {e.reason}\n{detail}")
    except OSError:
        return False


def running(child, what, log=None):
    """Fails the demo when the stand-in child has ended, with its log's end."""
    if child.poll() is not None:
        detail = read(log)[-2000:] if log else ""
        raise SystemExit(f"demo: {what} ended with exit code {child.returncode}\n{detail}")
    return True


def game_server_args(port, record):
    # As the network's lobby meets an offline account: no encryption, a
    # greeting, a title, a boss bar, the tab list and a fighter's hotbar, in
    # the mixed terrain with the entity scene in front of the spawn. The
    # server serves one connection at a time; one that never logs in (a
    # connection that sends nothing, whoever opened it) costs the client
    # behind it a wait, not the server, which would otherwise end after it.
    return ["--port", str(port), "--record", record, "--play-seconds", "900", "--lifetime", "1200",
            "--connections", "4", "--plain", "--demo-hud", "--terrain", "mixed", "--entity-scene"]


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
    download_www, keys_dir = os.path.join(work, "download"), os.path.join(build, "demo-keys")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "tmp"))
    base = f"http://127.0.0.1:{port}"
    download_base = f"https://{download_host.build_settings(build)['QUENK_DOWNLOAD_HOST']}"
    download_port = int(download_base.rsplit(":", 1)[1])
    game_port = port + 2
    game_server = f"127.0.0.1:{game_port}"
    subprocess.run([sys.executable, os.path.join(HERE, "make_data.py"), www, base, os.path.join(work, "stats.json"),
                    os.path.join(build, "standin", "26.2.jar")], check=True)
    subprocess.run([sys.executable, os.path.join(HERE, "download_host.py"), download_www, build, keys_dir,
                    game_server], check=True)
    os.makedirs(home, exist_ok=True)
    # A list saved by an earlier run would hide a failed fetch in this one.
    for saved in ("manifest.json", "manifest.json.sig"):
        if os.path.exists(os.path.join(home, "meta", saved)):
            os.remove(os.path.join(home, "meta", saved))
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
            f.write(nginx_conf(work, www, port, stats_port, download_www, download_port, keys_dir))
        nginx_output, nginx_log = os.path.join(work, "nginx-output.txt"), os.path.join(work, "nginx-error.log")
        with open(nginx_output, "w") as out:
            nginx = subprocess.Popen(["nginx", "-c", conf, "-p", work], stdout=out, stderr=subprocess.STDOUT)
        children.append(nginx)
        wait_for(lambda: running(nginx, "nginx", nginx_output) and
                 answers(f"{base}/mc/game/version_manifest_v2.json", log=nginx_log), 10, "nginx")
        demo_ca = ssl.create_default_context(cafile=os.path.join(keys_dir, "ca.pem"))
        wait_for(lambda: running(nginx, "nginx", nginx_output) and
                 answers(f"{download_base}/quenk.json", demo_ca, nginx_log), 10, "nginx over https")
        game_output = os.path.join(work, "game-server.txt")
        with open(game_output, "w") as out:
            game = subprocess.Popen(
                [sys.executable, os.path.join(ROOT, "testing", "hud_game_server.py")] +
                game_server_args(game_port, os.path.join(work, "game-record.jsonl")),
                stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        children.append(game)
        wait_for(lambda: running(game, "the game server", game_output) and
                 "listening on" in read(game_output), 30, "the game server")
        print(f"demo: stand-ins on {base} (stats under /quenk/api) and {download_base} (signed content list); "
              f"game server on {game_server}; launcher root {home}")

        env = dict(os.environ, QUENK_HOME=home)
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
        log_path = os.path.join(home, "logs", "launcher.log")
        log_start = os.path.getsize(log_path) if os.path.exists(log_path) else 0

        def log():
            # This run's lines only; a log the launcher set aside at start is
            # read from its beginning.
            size = os.path.getsize(log_path) if os.path.exists(log_path) else 0
            return read(log_path, log_start if size >= log_start else 0)

        launcher = subprocess.Popen([app], env=env)
        children.append(launcher)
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
        play = ["xdotool", "mousemove", "--window", window[0], "184", "648", "click", "1"]
        subprocess.run(play, env=env)
        wait_for(lambda: "Oyun başladı" in log() or "HATA [oyna]" in log(), 60, "the download of the game")
        if "HATA [oyna]" not in log():
            time.sleep(1.5)
            screenshot(display, os.path.join(build, "demo-progress.png"))
        wait_for(lambda: "oyun açıldı" in log() or "HATA [oyna]" in log(), 120, "the game to start")
        if "HATA [oyna]" in log():
            time.sleep(1)
            screenshot(display, os.path.join(build, "demo-error.png"))
            print(log())
            return 1
        print("demo: the game client started")
        signed = read(os.path.join(download_www, "quenk.json"))
        if "son bilinen liste kullanılıyor" in log() or read(os.path.join(home, "meta", "manifest.json")) != signed:
            print(log())
            print("demo: the launcher did not take the signed content list from the download host", file=sys.stderr)
            return 1
        print(f"demo: the content list came from {download_base}/quenk.json and its signature verified")
        game_log = os.path.join(home, "logs", "oyun-cikti.log")
        wait_for(lambda: "Hoş geldin, Demo_1" in read(game_log) or "oyun kapandı" in log(), 120,
                 "the client to join the game server")
        if "oyun kapandı" in log():
            print(read(game_log))
            print("demo: the client ended before it joined", file=sys.stderr)
            return 1
        print(f"demo: the client joined {game_server}")
        pid = int(log().split("oyun açıldı (pid ", 1)[1].split(")", 1)[0])
        # Before its window shows, the client has not taken the close signal over yet.
        wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                                        capture_output=True).returncode == 0, 60, "the client's window")
        # Time for the columns to be meshed and drawn.
        time.sleep(6)
        screenshot(display, os.path.join(build, "demo-game.png"))
        # A window manager's close request ends the client as a signal does.
        os.kill(pid, signal.SIGTERM)
        wait_for(lambda: "oyun kapandı" in log(), 60, "the game to end")
        if "oyun kapandı (çıkış kodu 0)" not in log():
            print(log())
            print(read(game_log))
            print("demo: the client did not end cleanly", file=sys.stderr)
            return 1
        print("demo: the client closed with exit code 0")
        time.sleep(2)
        screenshot(display, os.path.join(build, "demo-after-game.png"))

        # An error as the player meets it: no services, and a file to fetch.
        for service in children[:2]:
            service.send_signal(signal.SIGTERM)
            service.wait(5)
        version = json.loads(read(os.path.join(home, "meta", "manifest.json")))["minecraft"]
        os.remove(os.path.join(home, "versions", version, f"{version}.jar"))
        errors_before = log().count("HATA [oyna]")
        subprocess.run(play, env=env)
        wait_for(lambda: log().count("HATA [oyna]") > errors_before, 120, "the play to fail")
        time.sleep(1)
        screenshot(display, os.path.join(build, "demo-error.png"))
        subprocess.run(["xdotool", "mousemove", "--window", window[0], "1257", "25", "click", "1"], env=env)
        code = launcher.wait(20)
        print(log())
        if code != 0:
            print(f"demo: the launcher ended with exit code {code}", file=sys.stderr)
            return 1
        print("demo: the launcher closed with exit code 0")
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
