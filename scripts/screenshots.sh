#!/usr/bin/env bash
# Renders the component gallery (and every page scenario registered with it)
# under a virtual X server into build/screenshots/: each scenario in the dark
# and the light theme, in Русский and English. Options after the command are
# passed to the gallery, e.g. --scenario cards or --language Deutsch. Then
# starts the native host program in a fresh home folder on a virtual screen of
# its own and takes a picture of that screen (host-main-window.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test --target kalvor_component_gallery kalvor_ravirov_host kalvor_screen_grab
output="build/screenshots"
rm -rf "$output"
mkdir -p "$output"
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    build/test/bin/kalvor_component_gallery --output "$output" "$@"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    bash -c '"build/test/bin/Kalvor Ravirov" & host=$!
             sleep 6
             build/test/bin/kalvor_screen_grab "$1"; status=$?
             kill "$host"; wait "$host" || true
             exit "$status"' host-screenshot "$output/host-main-window.png"
