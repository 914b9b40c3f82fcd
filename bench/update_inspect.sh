#!/usr/bin/env bash
# Times `app-update-inspect --limit 500` over 500 bundles with fixture signing
# tools (shell scripts in a test system root) against running the same tools
# per bundle under `xargs -P $(nproc)`, runs paired, and counts the applications that came
# out unsigned: with every tool answering "signed", each one is a tool that
# never ran or timed out. Goal: within 1.5x of xargs, none unsigned.
# Usage: bench/update_inspect.sh [kalvor_ravirov_core_bridge of a test build]   (default: build/test's)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bridge="${1:-$here/../build/test/bin/kalvor_ravirov_core_bridge}"
[ -x "$bridge" ] || { echo "build the test preset's bridge first: $bridge is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/system"
mkdir -p "$root/usr/bin" "$root/usr/sbin" "$work/home/Applications"
cat > "$root/usr/bin/codesign" <<'SH'
#!/bin/sh
[ "$1" = --verify ] && exit 0
echo "Authority=Developer ID Application: Bench (AB12CD34EF)" >&2
echo "TeamIdentifier=AB12CD34EF" >&2
SH
printf '#!/bin/sh\nexit 0\n' > "$root/usr/sbin/spctl"
printf '#!/bin/sh\necho "Architectures in the fat file: $2 are: x86_64 arm64"\n' > "$root/usr/bin/lipo"
chmod 755 "$root/usr/bin/codesign" "$root/usr/sbin/spctl" "$root/usr/bin/lipo"

python3 - "$work/home/Applications" <<'PY'
import os, plistlib, sys
for i in range(500):
    contents = os.path.join(sys.argv[1], f"Bench {i:03}.app", "Contents")
    os.makedirs(contents)
    with open(os.path.join(contents, "Info.plist"), "wb") as out:
        plistlib.dump({"CFBundleName": f"Bench {i:03}", "CFBundleIdentifier": f"org.bench{i}.app",
                       "CFBundleShortVersionString": "1.0", "CFBundleExecutable": "Bench",
                       "SUFeedURL": "https://feed.example/appcast.xml"}, out)
PY

cat > "$work/per-bundle.sh" <<SH
#!/bin/sh
"$root/usr/bin/codesign" --verify --strict "\$1"
"$root/usr/bin/codesign" -dv --verbose=4 "\$1" 2>/dev/null
"$root/usr/sbin/spctl" --assess --type execute "\$1"
"$root/usr/bin/lipo" -info "\$1/Contents/MacOS/Bench" >/dev/null
SH
chmod 755 "$work/per-bundle.sh"

run="env -i HOME=$work/home TMPDIR=$work KALVOR_TEST_SYSTEM_ROOT=$root $bridge"
python3 "$here/paired_runs.py" --goal "at most 1.5" --runs 5 --warmup 2 \
    "app-update-inspect" "$run app-update-inspect --limit 500" \
    "xargs" "sh -c \"find '$work/home/Applications' -maxdepth 1 -name '*.app' -print0 | xargs -0 -n 1 -P $(nproc) '$work/per-bundle.sh'\""

unsigned="$($run app-update-inspect --limit 500 | python3 -c \
    'import json, sys; items = json.load(sys.stdin)["items"]; print(len(items), sum(not i["code_signature_valid"] for i in items))')"
set -- $unsigned
echo "inspected $1, unsigned through tools that never ran or timed out: $2 (goal: none)"
