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

# clang and its libFuzzer runtime are large and needed only here, so they are
# not in the project's own package list.
bash scripts/install-deps.sh clang libclang-rt-14-dev

build_dir=build/fuzz
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKALVOR_FUZZ=ON -DKALVOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target kalvor_helper_request_fuzz

corpus="$build_dir/helper-request-corpus"
mkdir -p "$corpus"
# Inputs up to a little past the helper's 16,384-byte limit, so both sides of it are tried.
"$build_dir/bin/kalvor_helper_request_fuzz" \
    -max_total_time="$seconds" -max_len=16500 -timeout=10 \
    -dict=elevated_helper/fuzz/request.dict -artifact_prefix="$build_dir/" \
    "$corpus" elevated_helper/fuzz/corpus
