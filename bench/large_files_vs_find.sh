#!/usr/bin/env bash
# Times `cleanup-plan-progress --rule downloads_large_files` (the streamed walk
# with its progress lines and the final plan) over a Downloads folder of 250,000
# entries (about 22,700 folders and 227,300 small files plus a few sparse large
# files, warm cache) against `find ROOT -type f -size +100M` on the same tree,
# runs paired, and prints both times and their ratio. Goal: at most 0.5 times find.
# Usage: bench/large_files_vs_find.sh [kalvor_ravirov_core_bridge program]   (default: the run build's)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bridge="${1:-$here/../build/run/bin/kalvor_ravirov_core_bridge}"
[ -x "$bridge" ] || { echo "build the bridge first: $bridge is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/home/Downloads"
mkdir -p "$tree"
echo "writing 250,000 entries ..."
python3 "$here/make_tree.py" "$tree" 22700 227290
for i in 1 2 3 4 5 6 7 8 9 10; do truncate -s "$((100 + i))M" "$tree/top0$((i % 10))0/large$i.iso"; done

python3 "$here/paired_runs.py" --goal "at most 0.5" \
    "large-file walk" \
    "env -i HOME='$work/home' TMPDIR='$work' '$bridge' cleanup-plan-progress --rule downloads_large_files" \
    "find" "find '$tree' -type f -size +100M"
