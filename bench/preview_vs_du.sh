#!/usr/bin/env bash
# Times `preview --rule user_temp --limit 500` against `du -s` on the same tree
# of 200,000 files in 20,000 folders (warm cache), runs paired, and prints the
# ratio. Also the aggregated user-cache preview, which has to walk the whole
# tree. Goal for the whole-tree preview: at most 0.5 times du.
# Usage: bench/preview_vs_du.sh [bridge program]   (default: the run build's bridge)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bridge="${1:-$here/../build/run/bin/kalvor_ravirov_core_bridge}"
[ -x "$bridge" ] || { echo "build the bridge first: $bridge is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/home/Library/Caches"
mkdir -p "$tree"
echo "writing 200,000 files in 20,000 folders under $work ..."
python3 "$here/make_tree.py" "$tree" 20000 200000

pair="$here/paired_runs.py"
python3 "$pair" --goal "none: it stops after 500 files" \
    "preview user_temp --limit 500" \
    "env -i HOME='$work/home' TMPDIR='$tree' '$bridge' preview --rule user_temp --limit 500" \
    "du -s" "du -s '$tree'"
python3 "$pair" --goal "at most 0.5" \
    "whole-tree preview (macos_user_cache)" \
    "env -i HOME='$work/home' TMPDIR='$work/tmp' '$bridge' preview --rule macos_user_cache --limit 500" \
    "du -s" "du -s '$tree'"
