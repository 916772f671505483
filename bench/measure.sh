#!/usr/bin/env bash
# Whole-program figures of the real game against the minimal Qt program, on
# a private Xvfb:
#   - CPU time per second of wall time (utime + stime from /proc/PID/stat)
#     over a window of SECONDS on the title and SECONDS in play;
#   - peak resident memory (VmHWM from /proc/PID/status) at the end of each;
#   - time from the start of the process to its first frame on the screen,
#     the median of LAUNCHES fresh starts of each (bench/firstFrame: probe
#     pixels (5, 5) and (1, 300) both white; the game's boot screen and the
#     minimal program's only frame are white);
#   - the tick period over TICKS ticks (bench/tickPeriod).
# Both programs get exactly the same input, so the X traffic is the same.
#
#   bench/measure.sh BUILD_DIR [SECONDS [TICKS]]     defaults: 30, 600
#
# BUILD_DIR is a tree configured with -DVEMKO_BUILD_BENCH=ON and built.
# VEMKO_MEASURE_LAUNCHES=N sets LAUNCHES (default 9).
# With VEMKO_MEASURE_SHOTS=DIR the last screen of every run is saved there.
set -u

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: measure.sh BUILD_DIR [SECONDS [TICKS]]}" && pwd)
seconds=${2:-30}
ticks=${3:-600}

if [ -z "${VEMKO_MEASURE_XVFB:-}" ]; then
    export VEMKO_MEASURE_XVFB=1
    exec "$here/../tests/with_xvfb.sh" "$0" "$build" "$seconds" "$ticks"
fi

game=$build/vemko2
minimal=$build/bench/minimalWindow
probe=$build/bench/firstFrame
tickprog=$build/bench/tickPeriod
for f in "$game" "$minimal" "$probe" "$tickprog"; do
    [ -x "$f" ] || { echo "missing $f (configure with -DVEMKO_BUILD_BENCH=ON)" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 1; }

export VEMKO_SOUND=none
out=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$out"' EXIT
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now_ns() { date +%s%N; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

# scenario_title: touches outside every control keep the title up (each one
# restarts its countdown) for the whole window.
scenario_title() {
    local end=$(( $(now_ns) + seconds * 1000000000 ))
    while [ "$(now_ns)" -lt "$end" ]; do
        click 10 300
        sleep 3
    done
}

# scenario_play: Easy, then start; the stylus then stays down and drags the
# scoop round the pond. Presses do nothing in play and only a release dips,
# so the scoop stays dry and the round cannot end by itself.
scenario_play_setup() {
    click 90 220
    click 100 249
    sleep 0.3
    xdotool mousemove --window "$win" 120 160 mousedown 1
}
scenario_play() {
    local end=$(( $(now_ns) + seconds * 1000000000 )) i=0
    local xs=(120 160 160 120 80 80) ys=(160 160 200 240 200 160)
    while [ "$(now_ns)" -lt "$end" ]; do
        xdotool mousemove --window "$win" "${xs[i % 6]}" "${ys[i % 6]}"
        i=$((i + 1))
        sleep 0.5
    done
}
scenario_play_teardown() { xdotool mouseup 1; }

# first_frame PROGRAM: start-to-first-frame in ms of one fresh launch.
first_frame() {
    local wd info p
    wd=$(mktemp -d -p "$out")
    (cd "$wd" && "$probe" ffffff "$1" >"$wd/info" 2>"$wd/log") || { cat "$wd/log" >&2; return 1; }
    info=$(cat "$wd/info")
    p=$(sed -n 's/^pid=//p' <<<"$info")
    kill "$p"
    while [ -e "/proc/$p" ]; do sleep 0.05; done
    sed -n 's/^first_frame_ms=//p' <<<"$info"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run NAME SCENARIO PROGRAM: prints "NAME SCENARIO cpu_per_s hwm_kb"
run() {
    local name=$1 scenario=$2 prog=$3 wd info c0 c1 t0 t1 hwm
    wd=$(mktemp -d -p "$out")
    # A file, not a pipe: the program lives on after the probe and keeps
    # whatever it inherited open.
    (cd "$wd" && "$probe" ffffff "$prog" >"$wd/info" 2>"$wd/log") \
        || { echo "$name: no first frame" >&2; cat "$wd/log" >&2; return 1; }
    info=$(cat "$wd/info")
    pid=$(sed -n 's/^pid=//p' <<<"$info")
    win=$(sed -n 's/^window=//p' <<<"$info")
    sleep 3 # past the game's two-second boot screen, for both programs
    declare -F "scenario_${scenario}_setup" >/dev/null && "scenario_${scenario}_setup"
    sleep 1
    c0=$(cpu_ticks "$pid"); t0=$(now_ns)
    "scenario_$scenario"
    c1=$(cpu_ticks "$pid"); t1=$(now_ns)
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    # What the screen showed at the end, for a look afterwards.
    [ -n "${VEMKO_MEASURE_SHOTS:-}" ] && import -window "$win" "$VEMKO_MEASURE_SHOTS/$name-$scenario.png"
    declare -F "scenario_${scenario}_teardown" >/dev/null && "scenario_${scenario}_teardown"
    # Not our child (the probe started it), so wait by looking.
    kill "$pid"
    while [ -e "/proc/$pid" ]; do sleep 0.1; done
    pid=
    awk -v n="$name" -v s="$scenario" -v c=$((c1 - c0)) -v hz="$hz" -v dt=$((t1 - t0)) \
        -v h="$hwm" 'BEGIN { printf "%s %s %.5f %d\n", n, s, (c / hz) / (dt / 1e9), h }'
}

echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "window: $seconds s per scenario, $ticks ticks"
launches=${VEMKO_MEASURE_LAUNCHES:-9}
for ((i = 0; i < launches; ++i)); do # interleaved, so drifts hit both alike
    first_frame "$minimal" >>"$out/first-minimal" || exit 1
    first_frame "$game" >>"$out/first-game" || exit 1
done
for p in minimal game; do
    echo "first frame of $p over $launches launches (ms):" $(tr '\n' ' ' <"$out/first-$p")
done
for scenario in title play; do
    run minimal "$scenario" "$minimal" >>"$out/results" || exit 1
    run game "$scenario" "$game" >>"$out/results" || exit 1
done

firstMin=$(median <"$out/first-minimal")
firstGame=$(median <"$out/first-game")
awk -v fm="$firstMin" -v fg="$firstGame" '
    { cpu[$1 "," $2] = $3; hwm[$1 "," $2] = $4 }
    function verdict(r, goal) { return r <= goal ? "met" : "MISSED" }
    END {
        printf "\n%-8s %-6s %12s %8s %12s %8s\n", "program", "screen",
               "cpu s/s", "x min", "peak RSS kB", "x min"
        for (i = 1; i <= 2; ++i) {
            s = i == 1 ? "title" : "play"
            for (j = 1; j <= 2; ++j) {
                p = j == 1 ? "minimal" : "game"
                k = p "," s; m = "minimal," s
                printf "%-8s %-6s %12.5f %8.2f %12d %8.2f\n", p, s,
                       cpu[k], cpu[k] / cpu[m], hwm[k], hwm[k] / hwm[m]
            }
            rc = cpu["game," s] / cpu[m]; rm = hwm["game," s] / hwm[m]
            printf "goals on %s: cpu %.2f <= 1.5 %s, memory %.2f <= 1.25 %s\n",
                   s, rc, verdict(rc, 1.5), rm, verdict(rm, 1.25)
        }
        printf "\nfirst frame, median: minimal %.1f ms, game %.1f ms, ratio %.2f <= 1.5 %s\n",
               fm, fg, fg / fm, verdict(fg / fm, 1.5)
    }' "$out/results"

echo
echo "tick period (game on this Xvfb, $ticks ticks):"
(cd "$out" && "$tickprog" "$ticks") | tee "$out/ticks"
awk -F= '/^tick_mean_error_pct=/ { e = $2 < 0 ? -$2 : $2;
    printf "goal: mean within 1 %% of 100 ms: %s\n", e <= 1 ? "met" : "MISSED" }' "$out/ticks"
