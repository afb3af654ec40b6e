#!/usr/bin/env python3
"""The launcher at rest under Xvfb with a software GL: once the page has
painted and nothing happens, its web process uses under 5% of one core.

  idle_cpu.py QUENK_APP
"""

import os
import sys

from xvfb_support import Session, children, cpu_share, name_of, wait_for, wait_for_still_page

LIMIT = 0.05
SAMPLE_S = 10
# A loaded machine may still be finishing the scene's preparation when its
# picture first stands still; a page that never rests fails every window.
WINDOWS = 3


def main(argv):
    with Session(argv[1]) as session:
        launcher, output = session.start()
        session.started(launcher, output)
        web = wait_for(lambda: [p for p in children(launcher.pid) if name_of(p).startswith("WebKitWebProc")], 30,
                       "the web process")[0]
        # The first paint and the scene's preparation end in its still frame.
        wait_for_still_page(session, os.path.join(session.home, "shot.png"), 120, output)
        shares = []
        while len(shares) < WINDOWS and (not shares or shares[-1] >= LIMIT):
            shares.append(cpu_share(web, SAMPLE_S))
            print(f"idle web process: {100 * shares[-1]:.1f}% of one core over {SAMPLE_S} s", flush=True)
        print(f"the shell: {100 * cpu_share(launcher.pid, 2):.1f}%")
        if shares[-1] >= LIMIT:
            raise SystemExit(f"the idle page uses {100 * shares[-1]:.1f}% of a core, over {100 * LIMIT:.0f}%")
        print("1 passed, 0 failed")
        return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
