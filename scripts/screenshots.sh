#!/usr/bin/env bash
# Renders the component gallery (and every page scenario registered with it)
# under a virtual X server into build/screenshots/: each scenario in the dark
# and the light theme, in Русский and English. Options after the command are
# passed to the gallery, e.g. --scenario cards or --language Deutsch. Then
# starts the native host program in a fresh home folder on a virtual screen of
# its own, with trayer serving the tray, and takes pictures of its main window,
# its menu-bar item, the monitor panel and the item's menu
# (scripts/host-screenshots.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test --target kalvor_component_gallery kalvor_ravirov_host kalvor_screen_grab \
    kalvor_ravirov_core_bridge kalvor_ravirov_substitutes
output="build/screenshots"
rm -rf "$output"
mkdir -p "$output"
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    build/test/bin/kalvor_component_gallery --output "$output" "$@"

# The host twice, each in a fresh home folder: as a first start leaves it
# (Русский, dark theme), then with English and the light theme chosen.
host_pictures() {
    local prefix=$1 settings=$2 home status=0
    home="$(mktemp -d)"
    if [ -n "$settings" ]; then
        mkdir -p "$home/Library/Application Support/Kalvor Ravirov"
        printf '%s\n' "$settings" >"$home/Library/Application Support/Kalvor Ravirov/settings.json"
    fi
    HOME="$home" QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
        bash scripts/host-screenshots.sh "$output" "$prefix" || status=$?
    rm -rf "$home"
    return "$status"
}
host_pictures host ""
host_pictures host-english-light '{"version": 6, "language": "English", "dark_mode": false}'
