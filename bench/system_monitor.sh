#!/usr/bin/env bash
# Whole-process time of one `system-monitor` reading on this machine, paired in
# one hyperfine run with the bridge's bare start (`linux-environment`) and with
# /bin/true, and the number of child processes one reading starts. Goals: the
# reading at most 3x the bare start, the bare start at most 3x /bin/true.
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
    "$bridge system-monitor" "$bridge linux-environment" /bin/true >/dev/null

python3 - "$work/times.json" "$children" <<'PY'
import json, sys
reading, bare, true = json.load(open(sys.argv[1]))["results"]
ms = lambda result: result["median"] * 1000
# Processor time (user + system, mean) is what the machine pays, and it says
# more than wall time on a loaded machine.
cpu = lambda result: (result["user"] + result["system"]) * 1000
for name, result in (("system-monitor", reading), ("bare start", bare), ("/bin/true", true)):
    print(f"{name}: median {ms(result):.1f} ms (min {result['min'] * 1000:.1f}, "
          f"max {result['max'] * 1000:.1f}, {len(result['times'])} runs), CPU {cpu(result):.1f} ms")
print(f"system-monitor / bare start: {ms(reading) / ms(bare):.2f}x (goal <= 3x), "
      f"{sys.argv[2]} child processes per reading")
print(f"bare start / /bin/true: {ms(bare) / ms(true):.2f}x (goal <= 3x)")
print(f"in CPU time: system-monitor / bare start {cpu(reading) / cpu(bare):.2f}x, "
      f"bare start / /bin/true {cpu(bare) / cpu(true):.2f}x")
PY
