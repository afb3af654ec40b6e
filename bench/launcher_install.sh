#!/usr/bin/env bash
# Builds the release preset's launcher install benchmark, runs it and prints
# the two ratios: aria2c's install time over ours (goal >= 1) and sha1sum's
# re-check time over ours (goal >= 4).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset release > /dev/null
cmake --build --preset release -j "${QUENK_JOBS:-4}" --target launcher_install_bench > /dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
build/release/bench/launcher_install_bench --benchmark_format=console --benchmark_out="$out" --benchmark_out_format=json
python3 - "$out" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
install = runs["BM_InstallObjects_Aria2c"] / runs["BM_InstallObjects_Quenk"]
recheck = runs["BM_RecheckTree_Sha1sum"] / runs["BM_RecheckTree_Quenk"]
print(f"install: aria2c / quenk = {install:.2f} (goal >= 1)")
print(f"re-check: sha1sum / quenk = {recheck:.2f} (goal >= 4)")
PY
