#!/usr/bin/env bash
# Whole-process time of one `system-monitor` reading on this machine (median of
# repeated runs) and the number of child processes one reading starts.
# Usage: bench/system_monitor.sh BRIDGE [RUNS]
set -euo pipefail
bridge="${1:?usage: system_monitor.sh BRIDGE [RUNS]}"
runs="${2:-60}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every successful exec after the bridge's own is a child the reading started.
strace -f -qq -e trace=execve -o "$work/trace" "$bridge" system-monitor >/dev/null
children=$(($(grep -c 'execve(.*= 0$' "$work/trace") - 1))

hyperfine --shell=none --warmup 5 --runs "$runs" --export-json "$work/times.json" \
    "$bridge system-monitor" >/dev/null

python3 - "$work/times.json" "$children" <<'PY'
import json, sys
result = json.load(open(sys.argv[1]))["results"][0]
ms = lambda seconds: seconds * 1000
print(f"system-monitor: median {ms(result['median']):.1f} ms "
      f"(min {ms(result['min']):.1f}, max {ms(result['max']):.1f}, {len(result['times'])} runs), "
      f"{sys.argv[2]} child processes per reading")
PY
