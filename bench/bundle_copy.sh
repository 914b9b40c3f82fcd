#!/usr/bin/env bash
# Times the ditto stand-in (`ditto --rsrc --extattr`, the staging copy of an
# update) against `cp -a` of the same application bundle: 20,000 files in
# 2 GiB across 200 folders, on the same file system, runs paired, and prints the ratio.
# Goal: at most 1.2 times cp -a.
# Usage: bench/bundle_copy.sh [substitutes folder]   (default: the run build's)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
stand_ins="${1:-$here/../build/run/bin/substitutes}"
[ -x "$stand_ins/ditto" ] || { echo "build the stand-ins first: $stand_ins/ditto is missing" >&2; exit 1; }

work="$(mktemp -d "${BENCH_DIR:-$HOME}/bundle-copy-XXXXXX")"
trap 'rm -rf "$work"' EXIT
bundle="$work/Source/Big.app"
echo "writing 20,000 files (2 GiB) under $bundle ..."
python3 - "$bundle" <<'PY'
import os, sys
bundle = sys.argv[1]
files, folders, total = 20000, 200, 2 * 1024 ** 3
block = os.urandom(1024 * 1024)
for index in range(files):
    folder = os.path.join(bundle, "Contents", "Resources", f"group{index % folders:03d}")
    os.makedirs(folder, exist_ok=True)
    size = total // files + (index % 7) - 3
    with open(os.path.join(folder, f"item{index:05d}.bin"), "wb") as handle:
        while size > 0:
            handle.write(block[: min(size, len(block))])
            size -= len(block)
PY

python3 "$here/paired_runs.py" --goal "at most 1.2" --runs 5 --warmup 1 \
    --prepare "sh -c \"rm -rf '$work/copy'; mkdir '$work/copy'\"" \
    "ditto" "'$stand_ins/ditto' --rsrc --extattr '$bundle' '$work/copy/Big.app'" \
    "cp -a" "cp -a '$bundle' '$work/copy/Big.app'"
