#!/usr/bin/env bash
# Times the ZIP package path (the whole preflight, then the extraction of the
# expected application into a private zip-* folder, removed at the end) over
# 20,000 files of 1 GiB in all against `unzip -q` into a folder removed
# afterwards, and the package digest of 4 GiB against sha256sum, runs paired.
# Goals: within 1.3x of unzip, within 1.1x of sha256sum.
# Usage: bench/zip_extract.sh [kalvor_update_package_bench]   (default: build/test's)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
driver="${1:-$here/../build/test/bin/kalvor_update_package_bench}"
[ -x "$driver" ] || { echo "build kalvor_update_package_bench first: $driver is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"
echo "writing an archive of 20,000 files, 1 GiB uncompressed ..."
python3 - "$work/Bench.zip" <<'PY'
import os, sys, zipfile
size = (1 << 30) // 20000
with zipfile.ZipFile(sys.argv[1], "w", compression=zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
    for index in range(20000):
        # Half noise, half zeros: compressible as program files are.
        data = os.urandom(size // 2) + bytes(size - size // 2)
        info = zipfile.ZipInfo(f"Bench.app/Contents/Resources/d{index // 500}/f{index}.bin")
        info.create_system, info.external_attr, info.compress_type = 3, 0o100644 << 16, zipfile.ZIP_DEFLATED
        archive.writestr(info, data)
PY
# Sparse: the digest's share is the hashing and the reads, not this disk.
truncate -s 4G "$work/package.bin"

pair="$here/paired_runs.py"
python3 "$pair" --goal "at most 1.3" --runs 5 --warmup 1 \
    "preflight + extraction" "env TMPDIR=$work/tmp '$driver' zip '$work/Bench.zip' Bench.app" \
    "unzip -q" "sh -c \"unzip -q -d '$work/unzipped' '$work/Bench.zip' && rm -rf '$work/unzipped'\""
python3 "$pair" --goal "at most 1.1" --runs 5 --warmup 1 \
    "package digest" "'$driver' hash '$work/package.bin'" \
    "sha256sum" "sha256sum '$work/package.bin'"
