#!/usr/bin/env bash
# Builds the property-list fuzz target with clang (libFuzzer under
# AddressSanitizer) and runs it for a bounded time. Run by hand, not by CI.
#
#   ./scripts/fuzz-property-list.sh [SECONDS]    # default 60
#
# Seeded with the XML lists in core_bridge/src/applications/fuzz/corpus and
# their binary forms, written here by Python's plistlib. New inputs collect in
# build/fuzz/property-list-corpus; a finding is saved in build/fuzz/ and makes
# the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

source scripts/fuzz-common.sh
build_fuzz_target kalvor_property_list_fuzz

sources=core_bridge/src/applications/fuzz
seeds="$build_dir/property-list-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
cp "$sources"/corpus/* "$seeds"/
for list in "$sources"/corpus/*; do
    python3 -c 'import plistlib, sys
with open(sys.argv[1], "rb") as xml, open(sys.argv[2], "wb") as binary:
    plistlib.dump(plistlib.load(xml), binary, fmt=plistlib.FMT_BINARY)' \
        "$list" "$seeds/$(basename "$list").binary"
done

corpus="$build_dir/property-list-corpus"
mkdir -p "$corpus"
"$build_dir/bin/kalvor_property_list_fuzz" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -malloc_limit_mb=512 \
    -dict="$sources/property_list.dict" -artifact_prefix="$build_dir/" \
    "$corpus" "$seeds"
