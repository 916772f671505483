#!/usr/bin/env bash
# Whole-program figures of the real game against the minimal Qt program,
# both running at the same time, each pinned to a core of its own and shown
# on a private Xvfb of its own, with a private PulseAudio server (a null
# sink) so that the game's cues really play:
#   - CPU time per second of wall time, in nanoseconds summed over the
#     program's threads (/proc/PID/task/*/schedstat), over a window of
#     SECONDS on the title and SECONDS in play, ROUNDS times;
#   - peak resident memory (VmHWM) at the end of each window; in play after
#     the round's first lift, whose cue is heard on the null sink;
#   - time from the start of the process to its first frame on the screen,
#     the median of LAUNCHES fresh starts of each (bench/firstFrame);
#   - the tick period over TICKS ticks (bench/tickPeriod);
#   - the same CPU figures with both windows at 2x and 4x the game's size
#     (480 x 640, 960 x 1280), the game's frame scaled into its window.
# Both programs get exactly the same input.
#
#   bench/measure.sh BUILD_DIR [SECONDS [ROUNDS [TICKS]]]    defaults 20, 3, 600
#
# BUILD_DIR is a tree configured with -DVEMKO_BUILD_BENCH=ON and built.
# VEMKO_MEASURE_LAUNCHES=N sets LAUNCHES (default 9).
# VEMKO_MEASURE_SCALES="2 4" picks the scales of the scaled runs ("" for none).
# VEMKO_MEASURE_CORES="G GX M MX" picks the cores of the game, its X server,
# the minimal program and its X server (default: the last four cores; on
# a machine with two or three, each program shares one with its server).
# With VEMKO_MEASURE_SHOTS=DIR the last screen of every run is saved there.
# Nothing of the machine's own sound server, display or home is used; the
# servers' and the programs' messages go to log files in a private folder.
set -u

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: measure.sh BUILD_DIR [SECONDS [ROUNDS [TICKS]]]}" && pwd)
seconds=${2:-20}
rounds=${3:-3}
ticks=${4:-600}
launches=${VEMKO_MEASURE_LAUNCHES:-9}
n=$(nproc)
if [ "$n" -ge 4 ]; then
    cores="$((n - 4)) $((n - 3)) $((n - 2)) $((n - 1))"
elif [ "$n" -ge 2 ]; then
    cores="0 0 1 1"
else
    cores="0 0 0 0"
fi
read -r coreGame coreGameX coreMin coreMinX <<<"${VEMKO_MEASURE_CORES:-$cores}"

game=$build/vemko2
minimal=$build/bench/minimalWindow
probe=$build/bench/firstFrame
tickprog=$build/bench/tickPeriod
for f in "$game" "$minimal" "$probe" "$tickprog"; do
    [ -x "$f" ] || { echo "missing $f (configure with -DVEMKO_BUILD_BENCH=ON)" >&2; exit 1; }
done
for t in xdotool Xvfb pulseaudio pactl parec taskset python3; do
    command -v "$t" >/dev/null || { echo "$t is needed" >&2; exit 1; }
done

out=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do
        while [ -e "/proc/$p" ]; do sleep 0.05; done
    done
    rm -rf "$out"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Private home, runtime folder and sound server for everything below.
mkdir -m 700 "$out/home" "$out/run"
export HOME=$out/home XDG_RUNTIME_DIR=$out/run
export PULSE_SERVER=unix:$out/run/pulse.sock
printf 'autospawn = no\n' >"$out/client.conf"
export PULSE_CLIENTCONFIG=$out/client.conf
unset PULSE_SINK PULSE_COOKIE DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb

pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-native-protocol-unix socket=$out/run/pulse.sock auth-anonymous=1" \
    -L "module-null-sink sink_name=vemko_null" \
    --log-target=file:"$out/pulse.log" >"$out/pulse.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "the private PulseAudio did not start" >&2; exit 1; }

# start_xvfb VAR CORE [SCREEN]: a private X server pinned to CORE, of the
# screen size SCREEN (default 640x480x24); its display goes into VAR.
start_xvfb() {
    local fd=$out/xvfb.$1
    taskset -c "$2" Xvfb -displayfd 3 -screen 0 "${3:-640x480x24}" -nolisten tcp -noreset \
        3>"$fd" 2>"$fd.log" &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$fd" ] && break
        sleep 0.1
    done
    [ -s "$fd" ] || { echo "Xvfb did not start" >&2; cat "$fd.log" >&2; return 1; }
    printf -v "$1" ':%s' "$(head -n1 "$fd")"
}
start_xvfb dispGame "$coreGameX" || exit 1
start_xvfb dispMin "$coreMinX" || exit 1

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
now_ns() { date +%s%N; }
# tap DISPLAY WINDOW X Y
tap() { DISPLAY=$1 xdotool mousemove --window "$2" "$(px "$3")" "$(px "$4")" click 1; }
# px N: a point of the game's 240 x 320 frame in a window of the scaled runs.
scale=1
px() { echo $(( $1 * scale )); }
# The minimal program's window size in the scaled runs (none: 240 x 320).
minimalSize=()

# launch NAME PROGRAM DISPLAY CORE [ARGS...]: starts one program, waits for
# its first frame, sets pid_NAME and win_NAME; prints the first-frame time.
launch() {
    local name=$1 prog=$2 disp=$3 core=$4 wd info
    shift 4
    wd=$(mktemp -d -p "$out")
    # A file, not a pipe: the program lives on after the probe and keeps
    # whatever it inherited open.
    (cd "$wd" && DISPLAY=$disp "$probe" ffffff taskset -c "$core" "$prog" "$@" \
        >"$wd/info" 2>"$wd/log") || { echo "$name: no first frame" >&2; cat "$wd/log" >&2; return 1; }
    info=$(cat "$wd/info")
    printf -v "pid_$name" '%s' "$(sed -n 's/^pid=//p' <<<"$info")"
    printf -v "win_$name" '%s' "$(sed -n 's/^window=//p' <<<"$info")"
    pids+=("$(sed -n 's/^pid=//p' <<<"$info")")
    sed -n 's/^first_frame_ms=//p' <<<"$info"
}
stop() {
    kill "$1" 2>/dev/null
    while [ -e "/proc/$1" ]; do sleep 0.05; done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Loudest sample recorded from the null sink since the recorder started.
start_recorder() {
    parec -d vemko_null.monitor --raw --format=s16le --channels=1 --rate=8000 \
        >"$out/heard.raw" 2>>"$out/parec.log" &
    recorder=$!
    pids+=("$recorder")
}
loudest() {
    python3 -c 'import array,sys
a = array.array("h"); data = open(sys.argv[1], "rb").read()
a.frombytes(data[: len(data) // 2 * 2]); print(max((abs(x) for x in a), default=0))' "$out/heard.raw"
}

# Scenarios: both programs get the same taps at the same moments.
both() { tap "$dispGame" "$win_game" "$1" "$2"; tap "$dispMin" "$win_min" "$1" "$2"; }

# Title: touches outside every control keep the title up (each restarts its
# countdown) for the whole window.
scenario_title() {
    local end=$(( $(now_ns) + seconds * 1000000000 ))
    while [ "$(now_ns)" -lt "$end" ]; do
        both 10 300
        sleep 3
    done
}

# Play: Easy, start, then a dip and a lift (the lift's cue must be heard,
# or the round is started again: a dip onto a fish tears the scoop), then
# the stylus stays down and drags the scoop round the pond. A press does
# nothing in play and only a release dips, so the scoop stays dry and the
# round cannot end by itself.
scenario_play_setup() {
    both 90 220
    both 100 249
    sleep 0.5
    start_recorder
    sleep 0.3
    both 120 160 # dip
    sleep 0.5
    both 120 160 # lift
    sleep 1.5
    kill "$recorder"
    while [ -e "/proc/$recorder" ]; do sleep 0.05; done
    heard=$(loudest)
    [ "$heard" -gt 200 ] || return 1
    DISPLAY=$dispGame xdotool mousemove --window "$win_game" "$(px 120)" "$(px 160)" mousedown 1
    DISPLAY=$dispMin xdotool mousemove --window "$win_min" "$(px 120)" "$(px 160)" mousedown 1
}
scenario_play() {
    local end=$(( $(now_ns) + seconds * 1000000000 )) i=0
    local xs=(120 160 160 120 80 80) ys=(160 160 200 240 200 160)
    while [ "$(now_ns)" -lt "$end" ]; do
        DISPLAY=$dispGame xdotool mousemove --window "$win_game" "$(px "${xs[i % 6]}")" "$(px "${ys[i % 6]}")"
        DISPLAY=$dispMin xdotool mousemove --window "$win_min" "$(px "${xs[i % 6]}")" "$(px "${ys[i % 6]}")"
        i=$((i + 1))
        sleep 0.5
    done
}
scenario_play_teardown() {
    DISPLAY=$dispGame xdotool mouseup 1
    DISPLAY=$dispMin xdotool mouseup 1
}

# run SCENARIO ROUND: prints "ROUND SCENARIO game_cpu min_cpu game_hwm min_hwm heard"
run() {
    local scenario=$1 round=$2 try g0 g1 m0 m1 t0 t1 hg hm
    heard=-
    for try in 1 2 3 4 5 6; do
        launch game "$game" "$dispGame" "$coreGame" >/dev/null || return 1
        launch min "$minimal" "$dispMin" "$coreMin" "${minimalSize[@]}" >/dev/null || return 1
        sleep 3 # past the game's two-second boot screen, for both programs
        if ! declare -F "scenario_${scenario}_setup" >/dev/null || "scenario_${scenario}_setup"; then
            break
        fi
        stop "$pid_game"; stop "$pid_min"
        [ "$try" -lt 6 ] || { echo "no lift was heard in six rounds" >&2; return 1; }
    done
    sleep 1
    g0=$(cpu_ns "$pid_game"); m0=$(cpu_ns "$pid_min"); t0=$(now_ns)
    "scenario_$scenario"
    g1=$(cpu_ns "$pid_game"); m1=$(cpu_ns "$pid_min"); t1=$(now_ns)
    hg=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid_game/status")
    hm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid_min/status")
    if [ -n "${VEMKO_MEASURE_SHOTS:-}" ]; then
        DISPLAY=$dispGame import -window "$win_game" "$VEMKO_MEASURE_SHOTS/game-$scenario-$round.png"
        DISPLAY=$dispMin import -window "$win_min" "$VEMKO_MEASURE_SHOTS/minimal-$scenario-$round.png"
    fi
    declare -F "scenario_${scenario}_teardown" >/dev/null && "scenario_${scenario}_teardown"
    stop "$pid_game"; stop "$pid_min"
    awk -v r="$round" -v s="$scenario" -v dt=$((t1 - t0)) -v g=$((g1 - g0)) -v m=$((m1 - m0)) \
        -v hg="$hg" -v hm="$hm" -v h="$heard" \
        'BEGIN { printf "%s %s %.6f %.6f %d %d %s\n", r, s, g / dt, m / dt, hg, hm, h }'
}

echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "cores: game $coreGame (X $coreGameX), minimal $coreMin (X $coreMinX)"
echo "window: $seconds s per scenario, $rounds rounds, $ticks ticks"

for ((i = 0; i < launches; ++i)); do # interleaved, so drifts hit both alike
    launch min "$minimal" "$dispMin" "$coreMin" >>"$out/first-minimal" || exit 1
    stop "$pid_min"
    launch game "$game" "$dispGame" "$coreGame" >>"$out/first-game" || exit 1
    stop "$pid_game"
done
echo "first frame of minimal over $launches launches (ms):" $(tr '\n' ' ' <"$out/first-minimal")
echo "first frame of game over $launches launches (ms):" $(tr '\n' ' ' <"$out/first-game")

for ((r = 1; r <= rounds; ++r)); do
    for scenario in title play; do
        run "$scenario" "$r" >>"$out/results" || exit 1
    done
done

firstMin=$(median <"$out/first-minimal")
firstGame=$(median <"$out/first-game")
awk -v fm="$firstMin" -v fg="$firstGame" '
    function verdict(x, goal) { return x <= goal ? "met" : "MISSED" }
    {
        n[$2]++; k = $2 SUBSEP n[$2]
        cg[k] = $3; cm[k] = $4; hg[k] = $5; hm[k] = $6; heard[k] = $7
    }
    END {
        printf "\n%-6s %-5s %12s %12s %7s %10s %10s %7s %6s\n", "screen", "round",
               "game cpu s/s", "min cpu s/s", "x min", "game kB", "min kB", "x min", "heard"
        for (si = 1; si <= 2; ++si) {
            s = si == 1 ? "title" : "play"
            lo_c = lo_m = 1e9; hi_c = hi_m = 0
            for (i = 1; i <= n[s]; ++i) {
                k = s SUBSEP i
                rc = cg[k] / cm[k]; rm = hg[k] / hm[k]
                printf "%-6s %-5d %12.6f %12.6f %7.3f %10d %10d %7.3f %6s\n", s, i,
                       cg[k], cm[k], rc, hg[k], hm[k], rm, heard[k]
                if (rc < lo_c) lo_c = rc; if (rc > hi_c) hi_c = rc
                if (rm < lo_m) lo_m = rm; if (rm > hi_m) hi_m = rm
            }
            crange[s] = sprintf("%.3f-%.3f", lo_c, hi_c); chi[s] = hi_c
            mrange[s] = sprintf("%.3f-%.3f", lo_m, hi_m); mhi[s] = hi_m
        }
        printf "\ngoal: CPU on the title / minimal <= 1.25: %s x over %d rounds: %s\n",
               crange["title"], n["title"], verdict(chi["title"], 1.25)
        printf "goal: CPU in play / minimal <= 1.25: %s x over %d rounds: %s\n",
               crange["play"], n["play"], verdict(chi["play"], 1.25)
        printf "goal: peak memory after the first lift / minimal <= 1.2: %s x: %s\n",
               mrange["play"], verdict(mhi["play"], 1.2)
        printf "(peak memory on the title, no sound yet: %s x)\n", mrange["title"]
        printf "goal: first frame / minimal <= 1.2 (median): minimal %.1f ms, game %.1f ms, %.3f x: %s\n",
               fm, fg, fg / fm, verdict(fg / fm, 1.2)
    }' "$out/results"

echo
echo "tick period (game on its Xvfb, core $coreGame, $ticks ticks):"
(cd "$out" && DISPLAY=$dispGame taskset -c "$coreGame" "$tickprog" "$ticks" 2>"$out/tick.log") | tee "$out/ticks"
awk -F= '/^tick_mean_error_pct=/ { e = $2 < 0 ? -$2 : $2;
    printf "goal: mean within 1 %% of 100 ms: %s\n", e <= 1 ? "met" : "MISSED" }' "$out/ticks"

# --- Scaled windows -----------------------------------------------------
# The game in a window of 2x and 4x its frame (kept as the player's size in
# its settings, so it opens at it), its frame scaled into it, against the
# minimal program repainting a window of the same size; both on X servers
# with room for the window, the same taps at the scaled points.
scales=${VEMKO_MEASURE_SCALES-2 4}
if [ -n "$scales" ]; then
    start_xvfb dispGameLarge "$coreGameX" 1280x1400x24 || exit 1
    start_xvfb dispMinLarge "$coreMinX" 1280x1400x24 || exit 1
    dispGame=$dispGameLarge dispMin=$dispMinLarge
    conf=$HOME/.config/vemko2/vemko2.conf
    mkdir -p "$(dirname "$conf")"
    for scale in $scales; do
        printf '[window]\nsize=@Size(%d %d)\n' $((240 * scale)) $((320 * scale)) >"$conf"
        minimalSize=($((240 * scale)) $((320 * scale)))
        for ((r = 1; r <= rounds; ++r)); do
            for scenario in title play; do
                run "$scenario" "$r" >>"$out/results-scaled-$scale" || exit 1
            done
        done
    done
    rm -f "$conf"
    echo
    for scale in $scales; do
        awk -v s="$scale" '
            { n[$2]++; r = $3 / $4; if (!($2 in lo) || r < lo[$2]) lo[$2] = r; if (r > hi[$2]) hi[$2] = r
              printf "%dx %-6s round %d: game %.6f s/s, minimal %.6f s/s, %.3f x\n", s, $2, $1, $3, $4, r }
            END {
                for (si = 1; si <= 2; ++si) {
                    sc = si == 1 ? "title" : "play"
                    printf "goal: CPU at %dx %s / minimal <= 1.5: %.3f-%.3f x over %d rounds: %s\n",
                           s, sc == "title" ? "on the title" : "in play", lo[sc], hi[sc], n[sc],
                           hi[sc] <= 1.5 ? "met" : "MISSED"
                }
            }' "$out/results-scaled-$scale"
    done
fi
