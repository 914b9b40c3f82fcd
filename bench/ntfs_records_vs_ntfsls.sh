#!/usr/bin/env bash
# Times a walk over every in-use MFT record of a 256 MiB NTFS image through the
# structure reader (data runs, fix-ups, attribute walk; kalvor_ntfs_records_bench)
# against `ntfsls -R` and `ntfsinfo -m` on the same image, runs paired, and
# prints the times and their ratios. Goal: the whole-MFT walk takes no longer
# than `ntfsls -R`.
#
# The image holds 20,000 small files in 200 folders, copied in through an
# ntfs-3g mount of the image file when run as root with FUSE; otherwise 1,000
# files copied one by one with ntfscp, as the output says.
# Usage: bench/ntfs_records_vs_ntfsls.sh [kalvor_ntfs_records_bench program]   (default: the run build's)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
walker="${1:-$here/../build/run/bin/kalvor_ntfs_records_bench}"
[ -x "$walker" ] || { echo "build the walker first: $walker is missing" >&2; exit 1; }
for tool in mkntfs ntfscp ntfsls ntfsinfo; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$work/mnt"
    rm -rf "$work"
}
trap cleanup EXIT
image="$work/volume.img"
truncate -s 256M "$image"
mkntfs -F -f -q "$image" >/dev/null 2>&1

if [ "$(id -u)" -eq 0 ] && [ -c /dev/fuse ] && command -v ntfs-3g >/dev/null; then
    mkdir "$work/mnt"
    ntfs-3g "$image" "$work/mnt"
    mounted=yes
    echo "copying 20,000 files in through an ntfs-3g mount ..."
    python3 - "$work/mnt" <<'PY'
import os, sys
root = sys.argv[1]
for folder in range(200):
    path = os.path.join(root, f"folder-{folder:03}")
    os.mkdir(path)
    for index in range(100):
        with open(os.path.join(path, f"file-{index:03}.txt"), "w") as out:
            out.write(f"small file {folder}/{index}\n")
PY
    umount "$work/mnt"
    mounted=""
else
    echo "no FUSE mount as root here: copying 1,000 files in one by one with ntfscp ..."
    echo "small file" >"$work/source.txt"
    for index in $(seq 1 1000); do ntfscp "$image" "$work/source.txt" "file-$index.txt" >/dev/null; done
fi
echo "MFT walk: $("$walker" "$image")"

pair="$here/paired_runs.py"
python3 "$pair" --goal "at most 1.0" "MFT walk" "'$walker' '$image'" "ntfsls -R" "ntfsls -R '$image'"
python3 "$pair" --goal "none: for comparison" "MFT walk" "'$walker' '$image'" "ntfsinfo -m" "ntfsinfo -m '$image'"
