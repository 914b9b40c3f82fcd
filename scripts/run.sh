#!/usr/bin/env bash
# Builds the run configuration and starts the system's main program.
# Until the application window exists, that is the core bridge on its main job:
# the cleanup plan of the user's temporary files, printed as one JSON line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset run >/dev/null
cmake --build --preset run
exec build/run/bin/kalvor_ravirov_core_bridge cleanup-plan --rule user_temp "$@"
