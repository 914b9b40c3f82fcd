#!/usr/bin/env bash
# Times `application-uninstall-plan` of one application whose Library/Caches
# folder holds 250,000 files (warm cache) against `du -s` of that folder, runs
# paired, and prints the ratio. Goal: at most 1.2 times du.
# The files are written in memory (/dev/shm) when it exists: a disk takes
# minutes to make and remove them.
# Usage: bench/leftovers_vs_du.sh [bridge program]   (default: the run build's bridge)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bridge="${1:-$here/../build/run/bin/kalvor_ravirov_core_bridge}"
[ -x "$bridge" ] || { echo "build the bridge first: $bridge is missing" >&2; exit 1; }

memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory="${TMPDIR:-/tmp}"
work="$(mktemp -d -p "$memory")"
trap 'rm -rf "$work"' EXIT
home="$work/home"
cache="$home/Library/Caches/org.bench.leftovers"
echo "writing a bundle and 250,000 cached files under $work ..."
python3 - "$home" "$cache" <<'PY'
import os, plistlib, sys
home, cache = sys.argv[1], sys.argv[2]
contents = os.path.join(home, "Applications", "Leftovers.app", "Contents")
os.makedirs(os.path.join(contents, "MacOS"))
with open(os.path.join(contents, "Info.plist"), "wb") as out:
    plistlib.dump({"CFBundleName": "Leftovers", "CFBundleIdentifier": "org.bench.leftovers"}, out)
payload = b"x" * 512
for folder in range(250):
    path = os.path.join(cache, f"{folder:03d}")
    os.makedirs(path)
    for index in range(999):
        with open(os.path.join(path, f"{index:03d}"), "wb") as out:
            out.write(payload[: index % 512])
PY

run="env -i HOME=$home TMPDIR=$work $bridge"
id="$($run installed-applications | python3 -c 'import json, sys; print(json.load(sys.stdin)["items"][0]["id"])')"
python3 "$here/paired_runs.py" --goal "at most 1.2" \
    "application-uninstall-plan" "$run application-uninstall-plan --id $id" \
    "du -s" "du -s '$cache'"
