#!/usr/bin/env bash
# Runs a command on a virtual X screen whose tray is served by trayer, for the
# host's tests that need the desktop's tray.
#   with_tray_host.sh COMMAND [ARGUMENTS...]
set -euo pipefail
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" bash -c '
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
    tray=$!
    status=0
    QT_QPA_PLATFORM=xcb KALVOR_TEST_TRAY_HOST=1 "$@" || status=$?
    kill "$tray" 2>/dev/null || true
    wait "$tray" 2>/dev/null || true
    exit "$status"' with-tray-host "$@"
