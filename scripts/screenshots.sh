#!/usr/bin/env bash
# Renders the component gallery (and every page scenario registered with it)
# under a virtual X server into build/screenshots/: each scenario in the dark
# and the light theme, in Русский and English. Options after the command are
# passed to the gallery, e.g. --scenario cards or --language Deutsch.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test --target kalvor_component_gallery
output="build/screenshots"
rm -rf "$output"
mkdir -p "$output"
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    build/test/bin/kalvor_component_gallery --output "$output" "$@"
