#!/usr/bin/env bash
# Builds the test configuration and runs every test. KALVOR_SANITIZE_TESTS=1
# then builds the sanitize configuration and runs every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer; KALVOR_SANITIZE_TESTS=core
# does so only for the tests labelled "core": the engine, the NTFS reader, the
# stand-ins, the bridge and the elevated helper (everything below the App).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)" "$@"
case "${KALVOR_SANITIZE_TESTS:-0}" in
    1)
        cmake --preset sanitize >/dev/null
        cmake --build --preset sanitize
        ctest --preset sanitize -j "$(nproc)"
        ;;
    core)
        cmake --preset sanitize >/dev/null
        cmake --build --preset sanitize --target kalvor_ravirov_core_tests kalvor_ntfs_core_tests \
            kalvor_substitutes_tests kalvor_bridge_tests kalvor_bridge_app_updates_tests kalvor_helper_tests \
            kalvor_ravirov_substitutes kalvor_ravirov_core_bridge kalvor_ravirov_elevated_helper
        ctest --preset sanitize -L core -j "$(nproc)"
        ;;
esac
