#!/usr/bin/env bash
# The native host's pictures, taken on the X display this runs on
# (screenshots.sh runs it under a virtual X server in a fresh home folder):
# the main window, the menu-bar item in a tray that trayer serves, the
# monitor panel after a click on the item, the Trash confirmation after a
# click on the panel's Trash action, and the item's menu after a right click.
#   scripts/host-screenshots.sh OUTPUT-FOLDER [NAME-PREFIX, default host]
set -euo pipefail
output=$1
prefix=${2:-host}
bin=build/test/bin
grab() { "$bin/kalvor_screen_grab" "$@"; }

trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
tray=$!
"$bin/Kalvor Ravirov" &
host=$!
trap 'kill "$host" "$tray" 2>/dev/null || true; wait 2>/dev/null || true' EXIT

# trayer's strip widens from 2 pixels once it has taken the item in.
WIDTH=0
for _ in $(seq 150); do
    strip=$(xdotool search --classname '^panel$' 2>/dev/null | head -n 1 || true)
    if [ -n "$strip" ]; then
        eval "$(xdotool getwindowgeometry --shell "$strip")"
        [ "$WIDTH" -gt 2 ] && break
    fi
    sleep 0.1
done
if [ "$WIDTH" -le 2 ]; then
    echo "host-screenshots: the menu-bar item did not appear in the tray" >&2
    exit 1
fi
item_x=$((X + WIDTH / 2))
item_y=$((Y + HEIGHT / 2))
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)

# The application draws its first frame and reads the machine once.
sleep 6
grab "$output/$prefix-main-window.png"
grab "$output/$prefix-tray-icon.png" $((screen_width - 240)) 0 240 $((Y + HEIGHT + 8))

# The panel asks the application for this machine's figures when it opens.
xdotool mousemove "$item_x" "$item_y" click 1
sleep 5
grab "$output/$prefix-monitor-panel.png" $((screen_width - 900)) 0 900 760

# The Trash card's action sits at a fixed place in the panel, lower by the
# notice's height (94) when the panel shows a notice.
for window in $(xdotool search --onlyvisible --pid "$host"); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -eq 410 ] && break
done
if [ "$WIDTH" -ne 410 ]; then
    echo "host-screenshots: the monitor panel is not on the screen" >&2
    exit 1
fi
notice=0
[ "$HEIGHT" -gt 608 ] && notice=94
xdotool mousemove $((X + 345)) $((Y + 357 + notice)) click 1
sleep 1
grab "$output/$prefix-trash-confirmation.png"
# Escape answers the confirmation with its cancel button; the panel stays.
xdotool key Escape
sleep 1

xdotool mousemove "$item_x" "$item_y" click 1
sleep 1
xdotool click 3
sleep 1
grab "$output/$prefix-tray-menu.png" $((screen_width - 600)) 0 600 240
xdotool key Escape
