"""Shared pieces of the launcher's tests under Xvfb: a private X server, the
launcher started on it with its own root, and the CPU time of a process."""

import json
import os
import shutil
import subprocess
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


def picture(path):
    """The shot's pixels' signature and how many colours it has."""
    signature, colours = subprocess.run(["identify", "-format", "%# %k", path], capture_output=True,
                                        text=True, check=True).stdout.split()
    return signature, int(colours)


def wait_for_still_page(session, shot, seconds, output):
    """Screenshots at `shot` until two in a row are the same and not blank:
    the page's fonts, pictures and scene come in over a while, the longer the
    busier the machine. The last shot's signature and colour count."""
    seen = []

    def settled():
        session.screenshot(shot)
        seen.append(picture(shot))
        return len(seen) > 1 and seen[-1] == seen[-2] and seen[-1][1] >= 200

    try:
        wait_for(settled, seconds, "the page to draw")
    except SystemExit:
        raise SystemExit(f"the screenshot is blank or never still ({seen[-1:]}):\n" + output())
    return seen[-1]


class Session:
    """An X server and a launcher root; launchers started here log to
    stderr-N.txt in the root. Ends everything it started on exit."""

    def __init__(self, app):
        self.app = app
        self.home = tempfile.mkdtemp(prefix="quenk-xvfb-")
        self.processes = []
        self.count = 0
        with open(os.path.join(self.home, "launcher.json"), "w", encoding="utf-8") as f:
            json.dump({"username": "Demo_1"}, f)
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            self.display = ":" + r.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display, QUENK_HOME=self.home, QUENK_LOG="app_shell=debug",
                        ASAN_OPTIONS="detect_leaks=0", LIBGL_ALWAYS_SOFTWARE="1")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes + [self.xvfb]):
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self, *args):
        """Starts a launcher; returns the process and a function that reads
        what it has written so far."""
        self.count += 1
        path = os.path.join(self.home, f"stderr-{self.count}.txt")
        out = open(path, "w")
        process = subprocess.Popen([self.app, *args], env=self.env, stdout=out, stderr=out)
        out.close()
        self.processes.append(process)

        def output():
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()

        return process, output

    def started(self, process, output):
        """Waits until the page has asked for the overview; returns the id of
        the launcher's window."""
        wait_for(lambda: "command overview" in output() or process.poll() is not None, 60, "the overview command")
        if process.poll() is not None:
            raise SystemExit(f"the launcher ended early ({process.returncode}):\n{output()}")
        return self.window()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout

    def window(self):
        return wait_for(lambda: self.xdotool("search", "--onlyvisible", "--name", "^QUENK Launcher$").split(), 30,
                        "the window")[0]

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-display", self.display, "-window", "root", path], check=True, env=self.env)


def children(pid):
    out = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout
    return [int(p) for p in out.split()]


def name_of(pid):
    with open(f"/proc/{pid}/comm") as f:
        return f.read().strip()


def cpu_seconds(pid):
    """User and system time of the whole process, all its threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds):
    """The share of one core that the process used over the next `seconds`."""
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / (time.monotonic() - start)
