#!/usr/bin/env bash
# Times `browser-domain-inventory --limit 500` against `du -s` of the same
# browser profile roots: three profiles (two Chrome, one Firefox) holding
# 3,000 site folders and 100,000 files (warm cache), runs paired, and prints
# the ratio.
# Goal: at most 1.5 times du.
# Usage: bench/browser_sites_vs_du.sh [bridge program]   (default: the run build's bridge)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bridge="${1:-$here/../build/run/bin/kalvor_ravirov_core_bridge}"
[ -x "$bridge" ] || { echo "build the bridge first: $bridge is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
support="$work/home/Library/Application Support"
echo "writing 3,000 site folders with 100,000 files under $work ..."
python3 - "$support" <<'PY'
import os, sys
support = sys.argv[1]
locations = [
    (os.path.join(support, "Google/Chrome/Default/IndexedDB"), "https_site{:04d}.example_0.indexeddb.leveldb"),
    (os.path.join(support, "Google/Chrome/Profile 1/IndexedDB"), "https_site{:04d}.example_0.indexeddb.blob"),
    (os.path.join(support, "Firefox/Profiles/bench.default/storage/default"), "https+++site{:04d}.example"),
]
sites, files = 3000, 100000
payload = b"x" * 4096
folders = []
for index in range(sites):
    location, pattern = locations[index % len(locations)]
    folder = os.path.join(location, pattern.format(index), "data")
    os.makedirs(folder)
    folders.append(folder)
for index in range(files):
    with open(os.path.join(folders[index % sites], f"{index:06d}.ldb"), "wb") as handle:
        handle.write(payload[: index % 4096])
PY

roots=("$support/Google/Chrome" "$support/Firefox/Profiles")
name="browser-domain-inventory --limit 500"
python3 "$here/paired_runs.py" --goal "at most 1.5" \
    "$name" "env -i HOME='$work/home' '$bridge' browser-domain-inventory --limit 500" \
    "du -s" "du -s '${roots[0]}' '${roots[1]}'"
