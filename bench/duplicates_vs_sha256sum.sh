#!/usr/bin/env bash
# Times the duplicate grouping (scan, size buckets, SHA-256 of every file) of
# 500 files of 1 MiB, all of one size, against sha256sum over the same files
# (warm cache) and prints the throughput ratio.
# Usage: bench/duplicates_vs_sha256sum.sh [kalvor_duplicate_hashing_bench program]   (default: the run build's)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
driver="${1:-$here/../build/run/bin/kalvor_duplicate_hashing_bench}"
[ -x "$driver" ] || { echo "build the benchmarks first: $driver is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files"
echo "writing 500 files of 1 MiB ..."
for i in $(seq -w 1 500); do head -c 1048576 /dev/urandom > "$work/files/f$i.bin"; done

hyperfine --warmup 3 --min-runs 10 --style basic --export-json "$work/result.json" \
    --command-name "duplicates" "'$driver' '$work/files'" \
    --command-name "sha256sum" "sha256sum $work/files/*.bin"
python3 - "$work/result.json" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
ours, theirs = results["duplicates"], results["sha256sum"]
print(f"duplicates: {500 / ours:.0f} MiB/s, sha256sum: {500 / theirs:.0f} MiB/s, "
      f"throughput ratio {theirs / ours:.3f} (goal: at least 0.9)")
PY
