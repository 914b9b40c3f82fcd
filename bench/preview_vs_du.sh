#!/usr/bin/env bash
# Times `preview --rule user_temp --limit 500` against `du -s` on the same tree
# of 200,000 files in 20,000 folders (warm cache) and prints the ratio. Also
# times the aggregated user-cache preview, which has to walk the whole tree.
# Usage: bench/preview_vs_du.sh [bridge program]   (default: the run build's bridge)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
bridge="${1:-$here/../build/run/bin/kalvor_ravirov_core_bridge}"
[ -x "$bridge" ] || { echo "build the bridge first: $bridge is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/home/Library/Caches"
mkdir -p "$tree"
echo "writing 200,000 files in 20,000 folders under $work ..."
python3 "$here/make_tree.py" "$tree" 20000 200000

compare() {
    local name="$1" command="$2"
    hyperfine --warmup 3 --min-runs 10 --style basic --export-json "$work/$name.json" \
        --command-name "$name" "$command" --command-name "du -s" "du -s '$tree'"
    python3 - "$work/$name.json" "$name" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
name = sys.argv[2]
print(f"{name}: {results[name] * 1000:.1f} ms, du -s: {results['du -s'] * 1000:.1f} ms, "
      f"ratio {results[name] / results['du -s']:.3f} (below 1 is faster than du)")
PY
}

compare "preview user_temp --limit 500" \
    "env -i HOME='$work/home' TMPDIR='$tree' '$bridge' preview --rule user_temp --limit 500"
compare "preview macos_user_cache (whole tree)" \
    "env -i HOME='$work/home' TMPDIR='$work/tmp' '$bridge' preview --rule macos_user_cache --limit 500"
