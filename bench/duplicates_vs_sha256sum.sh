#!/usr/bin/env bash
# Times the duplicate grouping (scan, size buckets, SHA-256 of every file) of
# 500 files of 1 MiB, all of one size, against sha256sum over the same files
# (warm cache), runs paired, and prints the time ratio.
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

# A throughput at least 0.9 times sha256sum's is a time at most 1/0.9 times its.
python3 "$here/paired_runs.py" --goal "at most 1.11 (throughput at least 0.9)" \
    "duplicates" "'$driver' '$work/files'" \
    "sha256sum" "sh -c \"sha256sum '$work'/files/*.bin\""
