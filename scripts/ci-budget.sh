#!/usr/bin/env bash
# What CI costs on a small, cold machine: `.ci/run` in a fresh clone of the current
# branch, pinned to two cores, with the compiler cache off. Prints the wall time of
# the build and of the tests and the processor time they took, so a change to the
# build files can be judged by the same figure before and after.
#
#   scripts/ci-budget.sh [--cores LIST] [--keep]
#     --cores LIST  processors to pin to (taskset list, default 0,1)
#     --keep        leave the clone in place and print where it is
set -euo pipefail

cores=0,1
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --cores) cores="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "usage: $0 [--cores LIST] [--keep]" >&2; exit 2 ;;
    esac
done

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
branch="$(git -C "$source_dir" rev-parse --abbrev-ref HEAD)"
commit="$(git -C "$source_dir" rev-parse --short HEAD)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kalvor-ci-budget.XXXXXX")"
# Open to other users as a checkout is: the tests that run the bridge as
# another user need to reach it.
chmod 755 "$work"
if [ "$keep" = 0 ]; then
    trap 'rm -rf "$work"' EXIT
fi

git clone --quiet --no-hardlinks --branch "$branch" "$source_dir" "$work/clone"

# cmake and ctest are wrapped so each call's wall and processor time is recorded
# on its own line: configure, build and test can then be told apart without
# changing what `.ci/run` does.
mkdir -p "$work/shims"
timings="$work/timings"
: >"$timings"
for tool in cmake ctest; do
    real_tool="$(command -v "$tool")"
    cat >"$work/shims/$tool" <<EOF
#!/usr/bin/env bash
exec /usr/bin/time -a -o "$timings" -f "$tool %e %U %S \$*" "$real_tool" "\$@"
EOF
    chmod +x "$work/shims/$tool"
done

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
started=$(date +%s.%N)
status=0
(
    cd "$work/clone"
    PATH="$work/shims:$PATH" CCACHE_DISABLE=1 \
        /usr/bin/time -o "$work/total" -f "%e %U %S" taskset -c "$cores" .ci/run
) >"$work/log" 2>&1 || status=$?
finished=$(date +%s.%N)
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

# Sums wall, user and system seconds over the recorded calls whose line matches $1.
sum_calls() {
    awk -v pattern="$1" '$0 ~ pattern { wall += $2; cpu += $3 + $4 } END { printf "%.1f %.1f\n", wall, cpu }' \
        "$timings"
}
minutes() { awk -v s="$1" 'BEGIN { printf "%d min %04.1f s", s / 60, s - 60 * int(s / 60) }'; }

read -r build_wall build_cpu < <(sum_calls '^cmake [0-9.]+ [0-9.]+ [0-9.]+ --build')
read -r configure_wall configure_cpu < <(sum_calls '^cmake [0-9.]+ [0-9.]+ [0-9.]+ --preset')
read -r test_wall test_cpu < <(sum_calls '^ctest ')
read -r total_wall total_user total_sys <"$work/total" || { total_wall=0; total_user=0; total_sys=0; }
total_cpu=$(awk -v u="$total_user" -v s="$total_sys" 'BEGIN { print u + s }')
steps=$(grep -c . "$work/clone/build/test/.ninja_log" 2>/dev/null || echo 0)
tests_line="$(grep -E '^[0-9]+% tests passed' "$work/log" | tail -n 1 || true)"

echo "ci-budget: $branch @ $commit, cores $cores, compiler cache off"
echo "  load average before: $load_before   after: $load_after"
echo "  configure  $(minutes "$configure_wall")   processor $(minutes "$configure_cpu")"
echo "  build      $(minutes "$build_wall")   processor $(minutes "$build_cpu")   ($((steps - 1)) steps)"
echo "  tests      $(minutes "$test_wall")   processor $(minutes "$test_cpu")   ${tests_line}"
echo "  whole run  $(minutes "$total_wall")   processor $(minutes "$total_cpu")"
echo "  wall clock $(minutes "$(awk -v a="$started" -v b="$finished" 'BEGIN { print b - a }')")"
if [ "$keep" = 1 ]; then
    echo "  clone and log kept in $work"
fi
if [ "$status" != 0 ]; then
    echo "ci-budget: .ci/run failed with status $status; the last lines of its log:" >&2
    tail -n 40 "$work/log" >&2
fi
exit "$status"
