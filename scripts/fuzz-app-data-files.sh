#!/usr/bin/env bash
# Builds the fuzz target over the application's data-file readers (settings,
# maintenance profiles, both exclusion lists, disk history, journal and the
# installation monitor's snapshot) with clang (libFuzzer under
# AddressSanitizer) and runs it for a bounded time. Run by hand, not by CI.
#
#   ./scripts/fuzz-app-data-files.sh [SECONDS]    # default 60
#
# An input's first byte names the file (s, p, e, d, h, j, i), the rest is its
# contents. Seeded with the files in app/fuzz/corpus. New inputs collect in
# build/fuzz/app-data-files-corpus; a finding is saved in build/fuzz/ and makes
# the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

source scripts/fuzz-common.sh
build_fuzz_target kalvor_app_data_files_fuzz

corpus="$build_dir/app-data-files-corpus"
mkdir -p "$corpus"
# Data files of a few kilobytes are the rule; 64 KiB leaves room for long
# journals and histories without slowing each run down. Lengths are not held
# back, so long inputs come early.
"$build_dir/bin/kalvor_app_data_files_fuzz" \
    -max_total_time="$seconds" -max_len=65536 -len_control=0 -timeout=10 \
    -artifact_prefix="$build_dir/" "$corpus" app/fuzz/corpus
