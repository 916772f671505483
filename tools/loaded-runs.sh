#!/usr/bin/env bash
# Runs the whole test suite again and again on a busy machine, to catch a
# test that passes only when the machine is quiet.
#
#   tools/loaded-runs.sh BUILD_DIR [RUNS [HOGS]]      defaults 20, nproc
#
# BUILD_DIR is a tree ./test has built. HOGS CPU hogs (stress-ng) run for
# the whole time, started here and stopped by their process id; HOGS=0 runs
# the suite on a quiet machine. The cores are the ones this script may use,
# so `taskset -c 0,1 tools/loaded-runs.sh build 5 0` is the two-core run.
# Each run's output goes to BUILD_DIR/loaded-runs/N.log; the last line
# counts the runs that passed, and the exit status is 0 only if all did.
set -u

build=$(cd "${1:?usage: loaded-runs.sh BUILD_DIR [RUNS [HOGS]]}" && pwd)
runs=${2:-20}
cores=$(nproc)
hogs=${3:-$cores}
logs=$build/loaded-runs
mkdir -p "$logs"

hog=
stop_hogs() { [ -n "$hog" ] && kill "$hog" 2>/dev/null && wait "$hog" 2>/dev/null; hog=; }
trap stop_hogs EXIT
trap 'exit 130' INT TERM
if [ "$hogs" -gt 0 ]; then
    command -v stress-ng >/dev/null || { echo "loaded-runs: stress-ng is missing (./test installs it)" >&2; exit 2; }
    stress-ng --cpu "$hogs" --quiet >"$logs/stress-ng.log" 2>&1 &
    hog=$!
fi

passed=0
for i in $(seq 1 "$runs"); do
    start=$(date +%s)
    if (cd "$build" && ctest --output-on-failure -j "$cores") >"$logs/$i.log" 2>&1; then
        passed=$((passed + 1))
        result=passed
    else
        result="FAILED: $(grep -E '^[[:space:]]+[0-9]+ - ' "$logs/$i.log" | sed 's/^ *//' | tr '\n' ' ')"
    fi
    echo "run $i of $runs ($cores cores, $hogs hogs, $(( $(date +%s) - start )) s): $result"
done
echo "$passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
