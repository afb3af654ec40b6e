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
for _ in $(seq 1 100); do
  [[ -s "$dir/display" ]] && break
  sleep 0.05
done
if [[ ! -s "$dir/display" ]]; then
  echo "with_xvfb: the X server did not start" >&2
  cat "$dir/log" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
"$@"
