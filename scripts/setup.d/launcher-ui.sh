#!/usr/bin/env bash
# Installs the launcher page's node packages from the committed lock file.
# Quick when they are already in place: the lock file's digest is kept in
# node_modules and npm runs only when it changed.
set -euo pipefail
ui="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../app/ui" && pwd)"
stamp="$ui/node_modules/.quenk-lock-sha256"
want="$(sha256sum "$ui/package-lock.json" | cut -d' ' -f1)"
if [[ -f "$stamp" && "$(cat "$stamp")" == "$want" ]]; then
  exit 0
fi
echo "setup: npm ci in app/ui"
(cd "$ui" && npm ci --no-audit --no-fund --loglevel=error)
echo "$want" >"$stamp"
