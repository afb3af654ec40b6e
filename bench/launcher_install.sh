#!/usr/bin/env bash
# Builds the release preset's launcher install benchmark, runs it and prints
# the install times of the launcher, aria2c and the floor (curl --parallel
# into plain files, no hashing), with the ratios: ours over the floor (goal
# <= 1.5), aria2c's over ours (goal >= 1) and sha1sum's re-check time over
# ours (goal >= 4).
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
ours, aria, floor = (runs[f"BM_InstallObjects_{n}"] for n in ("Quenk", "Aria2c", "CurlFloor"))
print(f"install of 2000 objects: launcher {ours:.0f} ms, aria2c {aria:.0f} ms, curl floor {floor:.0f} ms")
print(f"install: quenk / curl floor = {ours / floor:.2f} (goal <= 1.5)")
print(f"install: aria2c / quenk = {aria / ours:.2f} (goal >= 1)")
recheck = runs["BM_RecheckTree_Sha1sum"] / runs["BM_RecheckTree_Quenk"]
print(f"re-check: sha1sum / quenk = {recheck:.2f} (goal >= 4)")
PY
