#!/usr/bin/env bash
# Times `cleanup-plan --rule user_temp --limit 5000` over a tree of 100,000 files
# in 10,000 folders (warm cache): the first page, and a page at offset 45,000,
# which rescans 50,001 entries. Then prints what hashing a page of 5000 items
# costs (the page digest and the 5000 item ids) from the plan_hashing benchmark.
# Usage: bench/cleanup_plan.sh BRIDGE PLAN_HASHING_BENCHMARK
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bridge="$1"
hashing="$2"
[ -x "$bridge" ] || { echo "build the bridge first: $bridge is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tmp"
mkdir -p "$work/home" "$tree"
echo "writing 100,000 files in 10,000 folders under $tree ..."
python3 "$here/make_tree.py" "$tree" 10000 100000

plan="env -i HOME='$work/home' TMPDIR='$tree' '$bridge' cleanup-plan --rule user_temp --limit 5000"
hyperfine --warmup 3 --min-runs 10 --style basic \
    --command-name "cleanup-plan --limit 5000" "$plan" \
    --command-name "cleanup-plan --limit 5000 --offset 45000" "$plan --offset 45000"

"$hashing" --benchmark_min_time=1
