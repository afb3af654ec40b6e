#!/usr/bin/env python3
"""Two launchers on one root under Xvfb: the second brings the first one's
hidden window back and ends, without touching the first one's log.

  two_instances.py QUENK_APP
"""

import os
import subprocess
import sys

from xvfb_support import Session, wait_for


def main(argv):
    with Session(argv[1]) as session:
        first, first_output = session.start()
        window = session.started(first, first_output)
        session.xdotool("windowunmap", "--sync", window)
        if session.xdotool("search", "--onlyvisible", "--name", "^QUENK Launcher$").split():
            raise SystemExit("the window did not hide")

        second, second_output = session.start()
        try:
            code = second.wait(30)
        except subprocess.TimeoutExpired:
            raise SystemExit("the second launcher did not end")
        if code != 0 or "zaten açık" not in second_output():
            raise SystemExit(f"the second launcher ended with {code}:\n{second_output()}")
        wait_for(lambda: window in session.xdotool("search", "--onlyvisible", "--name", "^QUENK Launcher$").split(),
                 10, "the first launcher's window to show again")
        if first.poll() is not None:
            raise SystemExit(f"the first launcher ended ({first.returncode}):\n{first_output()}")
        if os.path.exists(os.path.join(session.home, "logs", "launcher.onceki.log")):
            raise SystemExit("the second launcher rotated the first one's log")
        print("1 passed, 0 failed")
        return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
