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

source scripts/tray-session.sh
start_host_in_tray "$bin/Kalvor Ravirov"
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)

# The application draws its first frame and reads the machine once.
sleep 6
grab "$output/$prefix-main-window.png"
grab "$output/$prefix-tray-icon.png" $((screen_width - 240)) 0 240 $((item_bottom + 8))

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
