#!/usr/bin/env bash
# Whole-process time of one `system-monitor` reading on this machine against
# the bridge's bare start (`linux-environment`), and of the bare start against
# /bin/true, runs paired, and the number of child processes one reading starts.
# Goals: the reading at most 3x the bare start, the bare start at most 3x
# /bin/true, no child process.
# Usage: bench/system_monitor.sh BRIDGE [RUNS]
set -euo pipefail
bridge="${1:?usage: system_monitor.sh BRIDGE [RUNS]}"
runs="${2:-60}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every successful exec after the bridge's own is a child the reading started.
strace -f -qq -e trace=execve -o "$work/trace" "$bridge" system-monitor >/dev/null
children=$(($(grep -c 'execve(.*= 0$' "$work/trace") - 1))

echo "child processes per reading: $children (goal: 0)"
pair="$(dirname "$0")/paired_runs.py"
python3 "$pair" --goal "at most 3" --runs "$runs" --warmup 5 \
    "system-monitor" "'$bridge' system-monitor" "bare start" "'$bridge' linux-environment"
python3 "$pair" --goal "at most 3" --runs "$runs" --warmup 5 \
    "bare start" "'$bridge' linux-environment" "/bin/true" /bin/true
