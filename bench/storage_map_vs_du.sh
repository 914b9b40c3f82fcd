#!/usr/bin/env bash
# Times `storage-map --scope home` against `du -s` over the same generated home
# of 250,000 entries (25 folders of 99 folders of 100 files), warm cache, runs
# paired. Goal: at most 0.5 times du.
# Usage: bench/storage_map_vs_du.sh [path to kalvor_ravirov_core_bridge]
set -euo pipefail

repository=$(cd "$(dirname "$0")/.." && pwd)
bridge=${1:-}
if [ -z "$bridge" ]; then
    for candidate in "$repository/build/run/bin/kalvor_ravirov_core_bridge" \
        "$repository/build/test/bin/kalvor_ravirov_core_bridge"; do
        if [ -x "$candidate" ]; then
            bridge=$candidate
            break
        fi
    done
fi
if [ -z "$bridge" ] || [ ! -x "$bridge" ]; then
    echo "Build the bridge first (cmake --preset run && cmake --build --preset run)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/home"

python3 - "$home" <<'PYTHON'
import os
import sys

home = sys.argv[1]
for top in range(25):
    for sub in range(99):
        folder = os.path.join(home, f"top{top:02}", f"sub{sub:02}")
        os.makedirs(folder)
        for number in range(100):
            with open(os.path.join(folder, f"file{number:03}"), "wb") as file:
                file.write(b"x" * ((top * 7 + sub * 13 + number * 31) % 4096))
PYTHON
echo "entries: $(find "$home" -mindepth 1 | wc -l)"
env HOME="$home" "$bridge" storage-map --scope home | python3 -c '
import json, sys
answer = json.load(sys.stdin)
print("storage-map:", answer["scanned_items"], "items, truncated:", answer["truncated"])'

python3 "$repository/bench/paired_runs.py" --goal "at most 0.5" \
    "storage-map" "env HOME=$home $bridge storage-map --scope home" \
    "du -s" "du -s $home"
