#!/usr/bin/env bash
# Whole-process CPU of the native host with its monitor panel open. Under a
# virtual X server with trayer serving the tray, starts the host in a fresh
# home folder with --background-monitor, opens the panel with a click on the
# menu-bar item, then reads /proc/PID/stat at the start and the end of the
# sampling time. Prints the host's own CPU (utime + stime) and, apart, that of
# its finished children (cutime + cstime: the bridge runs behind the panel's
# figures), each as the average percent of one core, and the two together.
# Usage: bench/host_panel_cpu.sh ["Kalvor Ravirov" program] [seconds, default 60]
set -euo pipefail

repository=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$repository/build/run/bin/Kalvor Ravirov}
seconds=${2:-60}
if [ ! -x "$program" ]; then
    echo "Build the program first (cmake --preset run && cmake --build --preset run)" >&2
    exit 1
fi
for tool in trayer xdotool xvfb-run; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    bash -s "$program" "$seconds" "$repository" <<'ON_DISPLAY'
set -euo pipefail
program=$1
seconds=$2
source "$3/scripts/tray-session.sh"
start_host_in_tray "$program" --background-monitor

# Start-up work (the first scans of the application) settles first.
sleep 10
visible_before=$(xdotool search --onlyvisible --pid "$host" 2>/dev/null | wc -l || true)
xdotool mousemove "$item_x" "$item_y" click 1
sleep 2
visible_after=$(xdotool search --onlyvisible --pid "$host" 2>/dev/null | wc -l || true)
[ "$visible_after" -gt "$visible_before" ] || { echo "the panel did not open" >&2; exit 1; }

# Fields after the command name, which may hold spaces: utime stime cutime cstime.
ticks() { sed 's/.*) //' "/proc/$host/stat" | awk '{ print $12 + $13, $14 + $15 }'; }
read -r own_start children_start < <(ticks)
start=$(date +%s.%N)
sleep "$seconds"
read -r own_end children_end < <(ticks)
end=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v own=$((own_end - own_start)) -v children=$((children_end - children_start)) \
    -v hz="$hz" -v start="$start" -v end="$end" 'BEGIN {
        elapsed = end - start
        printf "panel open for %.1f s\n", elapsed
        printf "host process (utime+stime):      %.2f %% of one core\n", 100 * own / hz / elapsed
        printf "finished children (cutime+cstime): %.2f %% of one core\n", 100 * children / hz / elapsed
        printf "in all: %.2f %% of one core (goal < 0.3 %%)\n", 100 * (own + children) / hz / elapsed
    }'
ON_DISPLAY
