#!/usr/bin/env bash
# Start-up and idle figures of the application's program under a virtual X
# server (see app_start_and_idle.py): time to the first drawn frame over several
# starts, and resident memory after 10 s of idling.
# Usage: bench/app_start_and_idle.sh [path to kalvor_ravirov_app] [starts, default 10]
set -euo pipefail

repository=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$repository/build/run/bin/kalvor_ravirov_app}
starts=${2:-10}
if [ ! -x "$program" ]; then
    echo "Build the program first (cmake --preset run && cmake --build --preset run)" >&2
    exit 1
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime" \
    xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    python3 "$repository/bench/app_start_and_idle.py" "$program" "$starts"
