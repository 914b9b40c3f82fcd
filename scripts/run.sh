#!/usr/bin/env bash
# Builds the run configuration and starts the application in a window of its
# own (the application logic's own program, until the native host exists).
# Arguments after the command are passed on as start switches, e.g.
# --scheduled-scan. The core bridge, the elevated helper and the macOS tool
# stand-ins it starts are built beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset run >/dev/null
cmake --build --preset run
exec build/run/bin/kalvor_ravirov_app "$@"
