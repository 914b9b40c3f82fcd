# Sourced by the scripts that drive the native host on a virtual X display:
#   start_host_in_tray PROGRAM [ARGUMENT...]
# starts trayer as the tray, then the host program, stops both when the
# calling shell exits, and waits until the host's menu-bar item is in the
# tray. Sets `host` (the host's process id) and `item_x` / `item_y` (the
# middle of the item on the screen); fails when the item never appears.

start_host_in_tray() {
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
    local tray=$!
    "$@" &
    host=$!
    trap "kill $host $tray 2>/dev/null || true; wait 2>/dev/null || true" EXIT

    # trayer's strip widens from 2 pixels once it has taken the item in.
    local strip X Y WIDTH=0 HEIGHT SCREEN WINDOW
    for _ in $(seq 150); do
        strip=$(xdotool search --classname '^panel$' 2>/dev/null | head -n 1 || true)
        if [ -n "$strip" ]; then
            eval "$(xdotool getwindowgeometry --shell "$strip")"
            [ "$WIDTH" -gt 2 ] && break
        fi
        sleep 0.1
    done
    if [ "$WIDTH" -le 2 ]; then
        echo "the menu-bar item did not appear in the tray" >&2
        return 1
    fi
    item_x=$((X + WIDTH / 2))
    item_y=$((Y + HEIGHT / 2))
    item_bottom=$((Y + HEIGHT))
}
