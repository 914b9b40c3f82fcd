#!/usr/bin/env bash
# Builds the NTFS reader's fuzz target with clang (libFuzzer under
# AddressSanitizer) and runs it for a bounded time. Run by hand, not by CI.
#
#   ./scripts/fuzz-ntfs-reader.sh [SECONDS]    # default 60
#
# The seeds are the first 64 KiB of fresh volumes with 512- and 4096-byte
# sectors, made here by mkntfs. New inputs collect in build/fuzz/ntfs-reader-corpus;
# a finding is saved in build/fuzz/ and makes the script exit non-zero. An
# allocation above 64 MiB counts as a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

source scripts/fuzz-common.sh
build_fuzz_target kalvor_ntfs_reader_fuzz

# mkntfs comes with the project's own packages (ntfs-3g).
seeds="$build_dir/ntfs-reader-seeds"
mkdir -p "$seeds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for sector_size in 512 4096; do
    truncate -s 16M "$work/volume.img"
    mkntfs -F -f -q -s "$sector_size" "$work/volume.img" >/dev/null 2>&1
    head -c 65536 "$work/volume.img" >"$seeds/volume-sector-$sector_size"
    rm "$work/volume.img"
done

corpus="$build_dir/ntfs-reader-corpus"
mkdir -p "$corpus"
"$build_dir/bin/kalvor_ntfs_reader_fuzz" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -malloc_limit_mb=64 \
    -dict=ntfs_core/fuzz/ntfs_reader.dict -artifact_prefix="$build_dir/" \
    "$corpus" "$seeds"
