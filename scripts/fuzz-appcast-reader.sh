#!/usr/bin/env bash
# Builds the Sparkle appcast reader's fuzz target with clang (libFuzzer under
# AddressSanitizer) and runs it for a bounded time. Run by hand, not by CI.
#
#   ./scripts/fuzz-appcast-reader.sh [SECONDS]    # default 60
#
# Seeded with the feeds in core_bridge/src/app_updates/fuzz/corpus: feeds as
# vendors publish them (release notes, deltas, channels, a long release history
# of some 40 KiB) and two small odd ones. New inputs collect in
# build/fuzz/appcast-reader-corpus; a finding is saved in build/fuzz/ and makes
# the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

source scripts/fuzz-common.sh
build_fuzz_target kalvor_appcast_reader_fuzz

corpus="$build_dir/appcast-reader-corpus"
mkdir -p "$corpus"
# Feeds up to 64 KiB: the reader's 2 MiB limit is the fetch's, not the parser's.
# libFuzzer would otherwise grow its inputs from a few hundred bytes, slowly:
# lengths are not held back, so the long seeds are mutated from the start.
"$build_dir/bin/kalvor_appcast_reader_fuzz" \
    -max_total_time="$seconds" -max_len=65536 -len_control=0 -timeout=10 \
    -dict=core_bridge/src/app_updates/fuzz/appcast.dict -artifact_prefix="$build_dir/" \
    "$corpus" core_bridge/src/app_updates/fuzz/corpus
