#!/usr/bin/env bash
# Builds the elevated helper's request fuzz target with clang (libFuzzer under
# AddressSanitizer) and runs it for a bounded time. Run by hand, not by CI.
#
#   ./scripts/fuzz-elevated-helper.sh [SECONDS]    # default 60
#
# New inputs collect in build/fuzz/helper-request-corpus; a finding is saved in
# build/fuzz/ and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

source scripts/fuzz-common.sh
build_fuzz_target kalvor_helper_request_fuzz

corpus="$build_dir/helper-request-corpus"
mkdir -p "$corpus"
# libFuzzer grows its inputs slowly from short seeds and never got near the
# helper's 16,384-byte limit: each seed is also given padded with JSON white
# space to one byte under, at and over the limit, and lengths are not held back.
near_limit="$build_dir/helper-request-near-limit"
rm -rf "$near_limit"
mkdir -p "$near_limit"
python3 - "$near_limit" elevated_helper/fuzz/corpus/*.json <<'PAD'
import pathlib, sys
target = pathlib.Path(sys.argv[1])
for seed in map(pathlib.Path, sys.argv[2:]):
    request = seed.read_bytes().rstrip()
    for size in (16383, 16384, 16385):
        (target / f"{seed.stem}-{size}.json").write_bytes(request + b" " * (size - len(request)))
PAD
"$build_dir/bin/kalvor_helper_request_fuzz" \
    -max_total_time="$seconds" -max_len=16500 -len_control=0 -timeout=10 \
    -dict=elevated_helper/fuzz/request.dict -artifact_prefix="$build_dir/" \
    "$corpus" elevated_helper/fuzz/corpus "$near_limit"
