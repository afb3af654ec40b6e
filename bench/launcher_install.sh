#!/usr/bin/env bash
# Builds the release preset's launcher install benchmark, runs it and prints
# the install times of the launcher, aria2c and the floor (curl --parallel
# into plain files, no hashing; and curl with each file flushed to the disk
# after it), with the ratios: ours over the floor (goal
# <= 1.2 at the median and <= 1.3 in every pair), aria2c's over ours (goal
# >= 1) and sha1sum's re-check time over ours (goal >= 4).
#
# A loaded machine moves every figure, so each benchmark runs QUENK_RUNS
# times (5 by default) with the runs of all of them interleaved at random:
# the i-th runs of two tools make a pair measured under much the same load.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset release > /dev/null
cmake --build --preset release -j "${QUENK_JOBS:-4}" --target launcher_install_bench > /dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
build/release/bench/launcher_install_bench --benchmark_format=console --benchmark_out="$out" \
  --benchmark_out_format=json --benchmark_repetitions="${QUENK_RUNS:-5}" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=false
python3 - "$out" <<'PY'
import json, statistics, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    runs.setdefault(b["name"].split("/")[0], {})[b.get("repetition_index", 0)] = b["real_time"]
def series(name):
    return [runs[name][i] for i in sorted(runs[name])]
ours, aria, floor = (series(f"BM_InstallObjects_{n}") for n in ("Quenk", "Aria2c", "CurlFloor"))
pairs = [o / f for o, f in zip(ours, floor)]
med = statistics.median
print(f"install of 2000 objects, median of {len(ours)} runs: launcher {med(ours):.0f} ms, "
      f"aria2c {med(aria):.0f} ms, curl floor {med(floor):.0f} ms")
print(f"install: quenk / curl floor = {med(pairs):.2f} at the median, {max(pairs):.2f} in the worst "
      f"pair (goal <= 1.2 and <= 1.3); pairs: {', '.join(f'{p:.2f}' for p in pairs)}")
durable = series("BM_InstallObjects_CurlSync")
print(f"install: quenk / (curl + a flush of each file) = "
      f"{med([o / d for o, d in zip(ours, durable)]):.2f} at the median, curl + flush "
      f"{med(durable):.0f} ms")
print(f"install: aria2c / quenk = {med([a / o for a, o in zip(aria, ours)]):.2f} (goal >= 1)")
recheck = [s / q for s, q in zip(series("BM_RecheckTree_Sha1sum"), series("BM_RecheckTree_Quenk"))]
print(f"re-check: sha1sum / quenk = {med(recheck):.2f} (goal >= 4)")
PY
