#!/usr/bin/env bash
# Builds the run configuration and starts the native host `Kalvor Ravirov`,
# which starts the application in its main window. Arguments after the command
# are passed on as start switches, e.g. --scheduled-scan or --background-monitor. The core bridge, the elevated helper and the macOS tool
# stand-ins it starts are built beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset run >/dev/null
cmake --build --preset run
exec "build/run/bin/Kalvor Ravirov" "$@"
