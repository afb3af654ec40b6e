#!/usr/bin/env bash
# Runs a command on a fresh virtual X server. The server picks its own free
# display number (-displayfd), so tests started side by side never race for
# one as they do with xvfb-run -a; -noreset keeps it taking connections
# while a test closes its last one and opens the next.
set -euo pipefail
dir="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
# The server writes its display number once it takes connections; on a busy
# machine that can take long, so only its end stops the wait (the test's
# own time limit covers a server that hangs).
while [[ ! -s "$dir/display" ]] && kill -0 "$server" 2>/dev/null; do
  sleep 0.05
done
if [[ ! -s "$dir/display" ]]; then
  echo "with_xvfb: the X server did not start" >&2
  cat "$dir/log" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
"$@"
