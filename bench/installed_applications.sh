#!/usr/bin/env bash
# Times `installed-applications --limit 500` and the id resolution of
# `application-impact-analysis` and `application-signature` over 500 bundles in
# the home folder's Applications (half of them with binary Info.plist files, warm
# cache) against `find … -name Info.plist -exec cat {} +` over the same bundles,
# runs paired, prints the ratios, and counts the programs each command starts: absent macOS
# tools must cost no start per bundle.
# Usage: bench/installed_applications.sh [kalvor_ravirov_core_bridge program]   (default: the run build's)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bridge="${1:-$here/../build/run/bin/kalvor_ravirov_core_bridge}"
[ -x "$bridge" ] || { echo "build the bridge first: $bridge is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folder="$work/home/Applications"
echo "writing 500 bundles ..."
python3 - "$folder" <<'PY'
import os, plistlib, sys
folder = sys.argv[1]
for i in range(500):
    bundle = os.path.join(folder, f"Bench {i:03}.app", "Contents")
    os.makedirs(os.path.join(bundle, "MacOS"))
    info = {"CFBundleName": f"Bench {i:03}", "CFBundleIdentifier": f"org.bench{i}.app",
            "CFBundleShortVersionString": f"1.{i}", "CFBundleIconFile": "AppIcon",
            "CFBundleExecutable": "Bench"}
    with open(os.path.join(bundle, "Info.plist"), "wb") as out:
        plistlib.dump(info, out, fmt=plistlib.FMT_BINARY if i % 2 else plistlib.FMT_XML)
    with open(os.path.join(bundle, "MacOS", "Bench"), "wb") as out:
        out.write(os.urandom(65536))
PY

run="env -i HOME=$work/home TMPDIR=$work $bridge"
last_id="$($run installed-applications --limit 500 | python3 -c \
    'import json, sys; print(json.load(sys.stdin)["items"][-1]["id"])')"

for command in "installed-applications --limit 500" "application-impact-analysis --id $last_id" \
    "application-signature --id $last_id"; do
    python3 "$here/paired_runs.py" --goal "at most 4" \
        "${command%% *}" "$run $command" "cat" "find '$folder' -name Info.plist -exec cat {} +"
done

# Programs started by each command: execve calls that succeeded, the bridge's own one left out.
started() {
    env -i HOME="$work/home" TMPDIR="$work" "$(command -v strace)" -f -qq -e trace=execve -o "$work/trace" \
        "$bridge" "$@" >/dev/null
    echo $(( $(grep -c 'execve(.*= 0$' "$work/trace") - 1 ))
}
echo "programs started: installed-applications $(started installed-applications --limit 500)," \
     "application-impact-analysis $(started application-impact-analysis --id "$last_id")," \
     "application-signature $(started application-signature --id "$last_id")"

