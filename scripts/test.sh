#!/usr/bin/env bash
# Builds the test configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)" "$@"
if [ "${KALVOR_SANITIZE_TESTS:-0}" = "1" ]; then
    cmake --preset sanitize >/dev/null
    cmake --build --preset sanitize
    ctest --preset sanitize -j "$(nproc)"
fi
