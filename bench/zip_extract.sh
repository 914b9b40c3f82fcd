#!/usr/bin/env bash
# Times the ZIP package path (the whole preflight, then the extraction of the
# expected application into a private zip-* folder, removed at the end) over
# 20,000 files of 1 GiB in all against `unzip -q` into a folder removed
# afterwards, and the package digest of 4 GiB against sha256sum.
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

hyperfine --warmup 1 --min-runs 5 --style basic --export-json "$work/zip.json" \
    --command-name "preflight + extraction" "env TMPDIR=$work/tmp '$driver' zip '$work/Bench.zip' Bench.app" \
    --command-name "unzip -q" "unzip -q -d '$work/unzipped' '$work/Bench.zip' && rm -rf '$work/unzipped'"
hyperfine --warmup 1 --min-runs 5 --style basic --export-json "$work/hash.json" \
    --command-name "package digest" "'$driver' hash '$work/package.bin'" \
    --command-name "sha256sum" "sha256sum '$work/package.bin'"
python3 - "$work/zip.json" "$work/hash.json" <<'PY'
import json, sys
def means(path):
    return {r["command"]: r["mean"] for r in json.load(open(path))["results"]}
z, h = means(sys.argv[1]), means(sys.argv[2])
print(f"preflight + extraction: {z['preflight + extraction']:.2f} s, unzip -q: {z['unzip -q']:.2f} s, "
      f"ratio {z['preflight + extraction'] / z['unzip -q']:.2f} (goal: at most 1.3)")
print(f"package digest: {4096 / h['package digest']:.0f} MiB/s, sha256sum: {4096 / h['sha256sum']:.0f} MiB/s, "
      f"time ratio {h['package digest'] / h['sha256sum']:.2f} (goal: at most 1.1)")
PY
