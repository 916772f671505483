#!/usr/bin/env bash
# Whole-program figures of the real game against the minimal Qt program,
# both running at the same time, each pinned to a core of its own and shown
# on a private Xvfb of its own, with a private PulseAudio server (a null
# sink) so that the game's cues really play:
#   - CPU time per second of wall time, in nanoseconds summed over the
#     program's threads (/proc/PID/task/*/schedstat), over a window of
#     SECONDS on each screen, ROUNDS times: the title; play after the
#     round's first lift (whose cue is heard on the null sink); the clear
#     screen of a won round, its fireworks launching and their cues playing;
#   - peak resident memory (VmHWM) at the end of each window, in play also
#     against the minimal sound program (bench/minimalSound: the minimal
#     window with one stream in the game's format that has played one tone),
#     which runs beside the other two there, on cores of its own;
#   - the shared objects each program has mapped (distinct files in
#     /proc/PID/maps) at the end of each window and, once, on the title of
#     a game never touched, and whether the game has the PulseAudio client
#     library among them;
#   - time from the start of the process to its first frame on the screen,
#     the median of LAUNCHES fresh starts of each (bench/firstFrame);
#   - the tick period over TICKS ticks (bench/tickPeriod);
#   - the CPU figures of the title and play with both windows at 2x and 4x
#     the game's size (480 x 640, 960 x 1280), the game's frame scaled into
#     its window.
# All programs get exactly the same input. The round is won by loading
# bench/wonRound into the game: all fish lie in one stack that one lift
# catches; once that lift was heard the game gets SIGUSR1 and draws from a
# fixed seed, so that the fireworks launch.
#
#   bench/measure.sh BUILD_DIR [SECONDS [ROUNDS [TICKS]]]    defaults 20, 4, 600
#
# BUILD_DIR is a tree configured with -DVEMKO_BUILD_BENCH=ON and built.
# VEMKO_MEASURE_LAUNCHES=N sets LAUNCHES (default 9).
# VEMKO_MEASURE_SCALES="2 4" picks the scales of the scaled runs ("" for none).
# VEMKO_MEASURE_SCREENS="title play clear" picks the screens of the unscaled
# runs (the goals of the others are not printed).
# VEMKO_MEASURE_CORES="G GX M MX [S SX [P]]" picks the cores of the game, its
# X server, the minimal program, its X server, the minimal sound program, its
# X server and the sound server with its recorder (default: the last seven
# cores it may run on; with six the sound server is not pinned, with fewer the
# sound program shares the minimal program's, and on one with two or three
# each program shares one with its server). In every second round the game
# and the minimal program trade their cores and X servers, and the CPU goals
# are judged on all rounds together: the game's CPU summed over them against
# the minimal program's. So an even ROUNDS weighs both pairs of cores alike.
# With VEMKO_MEASURE_SHOTS=DIR the last screen of every run is saved there.
# Nothing of the machine's own sound server, display or home is used; the
# servers' and the programs' messages go to log files in a private folder.
set -u

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: measure.sh BUILD_DIR [SECONDS [ROUNDS [TICKS]]]}" && pwd)
seconds=${2:-20}
rounds=${3:-4}
ticks=${4:-600}
launches=${VEMKO_MEASURE_LAUNCHES:-9}
# The cores this script may use (taskset may have narrowed them), in order.
allowed=($(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)))'))
n=${#allowed[@]}
last() { local i out=(); for ((i = n - $1; i < n; ++i)); do out+=("${allowed[i]}"); done; echo "${out[*]}"; }
if [ "$n" -ge 7 ]; then
    cores="$(last 6) ${allowed[n - 7]}"
elif [ "$n" -ge 6 ]; then
    cores=$(last 6)
elif [ "$n" -ge 4 ]; then
    cores=$(last 4)
elif [ "$n" -ge 2 ]; then
    cores="${allowed[0]} ${allowed[0]} ${allowed[1]} ${allowed[1]}"
else
    cores="${allowed[0]} ${allowed[0]} ${allowed[0]} ${allowed[0]}"
fi
read -r coreGame coreGameX coreMin coreMinX coreSnd coreSndX corePulse <<<"${VEMKO_MEASURE_CORES:-$cores}"
coreSnd=${coreSnd:-$coreMin}
coreSndX=${coreSndX:-$coreMinX}
corePulse=${corePulse:-}

game=$build/vemko2
minimal=$build/bench/minimalWindow
minimalSound=$build/bench/minimalSound
wonRound=$build/bench/libwonRound.so
probe=$build/bench/firstFrame
tickprog=$build/bench/tickPeriod
for f in "$game" "$minimal" "$minimalSound" "$probe" "$tickprog"; do
    [ -x "$f" ] || { echo "missing $f (configure with -DVEMKO_BUILD_BENCH=ON)" >&2; exit 1; }
done
[ -f "$wonRound" ] || { echo "missing $wonRound (configure with -DVEMKO_BUILD_BENCH=ON)" >&2; exit 1; }
for t in xdotool Xvfb pulseaudio pactl parec taskset python3; do
    command -v "$t" >/dev/null || { echo "$t is needed" >&2; exit 1; }
done

. "$here/lib.sh"
bench_begin
start_pulse "$corePulse" || exit 1
start_xvfb dispGame "$coreGameX" || exit 1
start_xvfb dispMin "$coreMinX" || exit 1
start_xvfb dispSnd "$coreSndX" || exit 1

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
# The same of the game's sound thread: the thread named vemko-sound, or in
# a build that leaves it unnamed, the threads but the main one that carry
# the program's own name (Qt names each of its own).
sound_ns() {
    local t main name s=0
    main=$(cat "/proc/$1/comm")
    for t in /proc/"$1"/task/*; do
        name=$(cat "$t/comm" 2>/dev/null)
        [ "$name" = vemko-sound ] || { [ "${t##*/}" != "$1" ] && [ "$name" = "$main" ]; } || continue
        s=$((s + $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)))
    done
    echo "$s"
}
# Distinct shared objects mapped by a running program.
# The benchmark's own preload is left out.
libs() {
    awk '$6 ~ /\.so(\.[0-9]+)*$/ && $6 !~ /\/libwonRound\.so$/ { f[$6] } END { print length(f) }' "/proc/$1/maps"
}
# yes when the PulseAudio client library is among them.
has_pulse() { grep -q '/libpulse\.so' "/proc/$1/maps" && echo yes || echo no; }
# tap DISPLAY WINDOW X Y
tap() { DISPLAY=$1 xdotool mousemove --window "$2" "$(px "$3")" "$(px "$4")" click 1; }
# px N: a point of the game's 240 x 320 frame in a window of the scaled runs.
scale=1
px() { echo $(( $1 * scale )); }
# The minimal program's window size in the scaled runs (none: 240 x 320).
minimalSize=()

# launch NAME PROGRAM DISPLAY CORE [ARGS...]: starts one program, waits for
# its first frame, sets pid_NAME, win_NAME and wd_NAME (its working folder,
# where its standard output goes to "info"); prints the first-frame time.
# With launch_preload set, the program gets that module as LD_PRELOAD.
launch() {
    local name=$1 prog=$2 disp=$3 core=$4 wd info pre=()
    shift 4
    [ -n "${launch_preload:-}" ] && pre=(env LD_PRELOAD="$launch_preload")
    wd=$(mktemp -d -p "$out")
    # A file, not a pipe: the program lives on after the probe and keeps
    # whatever it inherited open.
    (cd "$wd" && DISPLAY=$disp "$probe" ffffff taskset -c "$core" "${pre[@]}" "$prog" "$@" \
        >"$wd/info" 2>"$wd/log") || { echo "$name: no first frame" >&2; cat "$wd/log" >&2; return 1; }
    info=$(cat "$wd/info")
    printf -v "pid_$name" '%s' "$(sed -n 's/^pid=//p' <<<"$info")"
    printf -v "win_$name" '%s' "$(sed -n 's/^window=//p' <<<"$info")"
    printf -v "wd_$name" '%s' "$wd"
    pids+=("$(sed -n 's/^pid=//p' <<<"$info")")
    sed -n 's/^first_frame_ms=//p' <<<"$info"
}
stop() { stop_pid "$1"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The null sink recorded at 8 kHz from start_recorder to stop_recorder.
start_recorder() {
    local pin
    pin_to "$corePulse"
    "${pin[@]}" parec -d vemko_null.monitor --raw --format=s16le --channels=1 --rate=8000 \
        >"$out/heard.raw" 2>>"$out/parec.log" &
    recorder=$!
    pids+=("$recorder")
}
stop_recorder() { stop_pid "$recorder"; }
# heard: "LOUDEST CUES" of the recording: its loudest sample, and how many
# times sound began after at least 50 ms of near silence.
heard() {
    python3 -c 'import array,sys
a = array.array("h"); data = open(sys.argv[1], "rb").read()
a.frombytes(data[: len(data) // 2 * 2])
loud = cues = 0; quiet = 400
for x in a:
    x = abs(x); loud = max(loud, x)
    if x > 200:
        if quiet >= 400: cues += 1
        quiet = 0
    elif x < 50: quiet += 1
print(loud, cues)' "$out/heard.raw"
}

# Scenarios: all programs up get the same taps at the same moments.
all() {
    local f=$1
    shift
    "$f" "$dispGame" "$win_game" "$@"
    "$f" "$dispMin" "$win_min" "$@"
    [ -n "${win_snd:-}" ] && "$f" "$dispSnd" "$win_snd" "$@"
    return 0
}
both() { all tap "$1" "$2"; }
pointer() { DISPLAY=$1 xdotool mousemove --window "$2" "$(px "$3")" "$(px "$4")"; }
button() { DISPLAY=$1 xdotool "$3" 1; }

# Title: touches outside every control keep the title up (each restarts its
# countdown) for the whole window. The first comes before the window: a
# game that opens its sound at the first touch pays for that once, and the
# window then shows what the title costs from there on.
scenario_title_setup() { both 10 300; }
scenario_title() {
    local end=$(( $(now_ns) + seconds * 1000000000 ))
    while [ "$(now_ns)" -lt "$end" ]; do
        both 10 300
        sleep 3
    done
}

# Easy, start, a dip at (120, 160), then a lift at X Y; true when the lift's
# cue was heard on the null sink.
dip_and_lift() {
    both 90 220
    both 100 249
    sleep 0.5
    start_recorder
    sleep 0.3
    both 120 160 # dip
    sleep 0.5
    both "$1" "$2" # lift
    sleep 1.5
    stop_recorder
    read -r loud _ <<<"$(heard)"
    [ "$loud" -gt 200 ]
}

# Play: a dip and a lift where no fish is (the lift's cue must be heard,
# or the round is started again: a dip onto a fish tears the scoop), then
# the stylus stays down and drags the scoop round the pond. A press does
# nothing in play and only a release dips, so the scoop stays dry and the
# round cannot end by itself.
scenario_play_setup() {
    dip_and_lift 120 160 || return 1
    all pointer 120 160
    all button mousedown
}
scenario_play() {
    local end=$(( $(now_ns) + seconds * 1000000000 )) i=0
    local xs=(120 160 160 120 80 80) ys=(160 160 200 240 200 160)
    while [ "$(now_ns)" -lt "$end" ]; do
        all pointer "${xs[i % 6]}" "${ys[i % 6]}"
        i=$((i + 1))
        sleep 0.5
    done
}
scenario_play_teardown() { all button mouseup; }

# Clear: the game with bench/wonRound, all fish in one stack in the pond's
# bottom-right corner; the lift at (232, 281) puts the whole stack inside
# the scoop and wins the round. Then the fixed seed, and the clear screen
# left alone for the window, recorded: its fireworks' cues must be heard.
scenario_clear_setup() {
    dip_and_lift 232 281 || return 1
    kill -USR1 "$pid_game"
    start_recorder
}
scenario_clear() { sleep "$seconds"; }
scenario_clear_teardown() {
    stop_recorder
    read -r loud cues <<<"$(heard)"
    [ "$loud" -gt 200 ] || { echo "no firework was heard on the clear screen" >&2; return 1; }
}

# swap_sides: the game and the minimal program trade cores and X servers.
# Every second round runs swapped, so that a core busier than its partner
# (other guests of a virtual machine, the kernel's own work) weighs on both
# programs alike over an even number of rounds.
swap_sides() {
    local c=$coreGame cx=$coreGameX d=$dispGame
    coreGame=$coreMin coreGameX=$coreMinX dispGame=$dispMin
    coreMin=$c coreMinX=$cx dispMin=$d
}

# run SCENARIO ROUND [SOUND]: prints "ROUND SCENARIO game_cpu min_cpu
# game_hwm min_hwm heard snd_hwm game_libs min_libs snd_libs game_pulse
# cues snd_played sound_thread_cpu game_core"; with SOUND the minimal sound
# program runs beside. Even rounds run with the sides swapped.
run() {
    local round=$2
    [ $((round % 2)) -eq 0 ] && swap_sides
    run_round "$@"
    local rc=$?
    [ $((round % 2)) -eq 0 ] && swap_sides
    return $rc
}
run_round() {
    local scenario=$1 round=$2 sound=${3:-} try g0 g1 s0 s1 m0 m1 t0 t1 hg hm hs=- lg lm ls=- pg played=-
    local pre=
    [ "$scenario" = clear ] && pre=$wonRound
    loud=- cues=-
    win_snd=
    for try in 1 2 3 4 5 6; do
        launch_preload=$pre launch game "$game" "$dispGame" "$coreGame" >/dev/null || return 1
        launch min "$minimal" "$dispMin" "$coreMin" "${minimalSize[@]}" >/dev/null || return 1
        if [ -n "$sound" ]; then
            launch snd "$minimalSound" "$dispSnd" "$coreSnd" >/dev/null || return 1
        fi
        sleep 3 # past the game's two-second boot screen, for all programs
        if ! declare -F "scenario_${scenario}_setup" >/dev/null || "scenario_${scenario}_setup"; then
            break
        fi
        stop "$pid_game"; stop "$pid_min"
        [ -n "$win_snd" ] && stop "$pid_snd"
        win_snd=
        [ "$try" -lt 6 ] || { echo "no lift was heard in six rounds" >&2; return 1; }
    done
    sleep 1
    g0=$(cpu_ns "$pid_game"); s0=$(sound_ns "$pid_game"); m0=$(cpu_ns "$pid_min"); t0=$(now_ns)
    "scenario_$scenario"
    g1=$(cpu_ns "$pid_game"); s1=$(sound_ns "$pid_game"); m1=$(cpu_ns "$pid_min"); t1=$(now_ns)
    hg=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid_game/status")
    hm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid_min/status")
    lg=$(libs "$pid_game"); lm=$(libs "$pid_min"); pg=$(has_pulse "$pid_game")
    if [ -n "$win_snd" ]; then
        hs=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid_snd/status")
        ls=$(libs "$pid_snd")
        grep -qx played "$wd_snd/info" && played=yes || played=no
    fi
    if [ -n "${VEMKO_MEASURE_SHOTS:-}" ]; then
        DISPLAY=$dispGame import -window "$win_game" "$VEMKO_MEASURE_SHOTS/game-$scenario-$round.png"
        DISPLAY=$dispMin import -window "$win_min" "$VEMKO_MEASURE_SHOTS/minimal-$scenario-$round.png"
    fi
    if declare -F "scenario_${scenario}_teardown" >/dev/null; then
        "scenario_${scenario}_teardown" || return 1
    fi
    stop "$pid_game"; stop "$pid_min"
    [ -n "$win_snd" ] && stop "$pid_snd"
    win_snd=
    awk -v r="$round" -v s="$scenario" -v dt=$((t1 - t0)) -v g=$((g1 - g0)) -v m=$((m1 - m0)) \
        -v hg="$hg" -v hm="$hm" -v h="$loud" -v hs="$hs" -v lg="$lg" -v lm="$lm" -v ls="$ls" \
        -v pg="$pg" -v c="$cues" -v p="$played" -v st=$((s1 - s0)) -v gc="$coreGame" \
        'BEGIN { printf "%s %s %.6f %.6f %d %d %s %s %s %s %s %s %s %s %.6f %s\n", r, s, g / dt, m / dt,
                 hg, hm, h, hs, lg, lm, ls, pg, c, p, st / dt, gc }'
}

echo "machine: $(nproc --all) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "cores: game $coreGame (X $coreGameX), minimal $coreMin (X $coreMinX), swapped in even rounds; minimal sound $coreSnd (X $coreSndX); sound server ${corePulse:-not pinned}"
echo "window: $seconds s per scenario, $rounds rounds, $ticks ticks"

for ((i = 0; i < launches; ++i)); do # interleaved, so drifts hit both alike
    launch min "$minimal" "$dispMin" "$coreMin" >>"$out/first-minimal" || exit 1
    stop "$pid_min"
    launch game "$game" "$dispGame" "$coreGame" >>"$out/first-game" || exit 1
    if [ "$i" -eq $((launches - 1)) ]; then
        # Up on the title and never touched, past the boot screen.
        sleep 3
        untouched="$(libs "$pid_game") $(has_pulse "$pid_game") $(awk '/^VmHWM:/ { print $2 }' "/proc/$pid_game/status")"
    fi
    stop "$pid_game"
done
echo "first frame of minimal over $launches launches (ms):" $(tr '\n' ' ' <"$out/first-minimal")
echo "first frame of game over $launches launches (ms):" $(tr '\n' ' ' <"$out/first-game")
read -r ul up uh <<<"$untouched"
echo "the game on the title 3 s after its first frame, never touched: $ul shared objects mapped, PulseAudio library among them: $up, peak memory $uh kB"

screens=" ${VEMKO_MEASURE_SCREENS-title play clear} "
for ((r = 1; r <= rounds; ++r)); do
    [[ $screens == *" title "* ]] && { run title "$r" >>"$out/results" || exit 1; }
    [[ $screens == *" play "* ]] && { run play "$r" sound >>"$out/results" || exit 1; }
    [[ $screens == *" clear "* ]] && { run clear "$r" >>"$out/results" || exit 1; }
done

firstMin=$(median <"$out/first-minimal")
firstGame=$(median <"$out/first-game")
awk -v fm="$firstMin" -v fg="$firstGame" -v rounds="$rounds" '
    function verdict(x, goal) { return x <= goal ? "met" : "MISSED" }
    function range(lo, hi) { return sprintf("%.3f-%.3f", lo, hi) }
    {
        n[$2]++; k = $2 SUBSEP n[$2]
        cg[k] = $3; cm[k] = $4; hg[k] = $5; hm[k] = $6; heard[k] = $7; hs[k] = $8
        lg[k] = $9; lm[k] = $10; ls[k] = $11; pg[k] = $12; cues[k] = $13; played[k] = $14
        cs[k] = $15; gcore[k] = $16
        sumg[$2] += $3; summ[$2] += $4
    }
    END {
        printf "\n%-6s %-5s %4s %12s %12s %7s %9s %9s %7s %9s %7s %15s %5s %5s\n", "screen", "round",
               "core", "game cpu s/s", "min cpu s/s", "x min", "game kB", "min kB", "x min",
               "sound kB", "x snd", "libs game/m/s", "heard", "cues"
        split("title play clear", screens, " ")
        for (si = 1; si <= 3; ++si) {
            s = screens[si]
            lo_c = lo_m = lo_s = 1e9; hi_c = hi_m = hi_s = 0
            for (i = 1; i <= n[s]; ++i) {
                k = s SUBSEP i
                rc = cg[k] / cm[k]; rm = hg[k] / hm[k]
                rs = hs[k] == "-" ? "-" : sprintf("%.3f", hg[k] / hs[k])
                printf "%-6s %-5d %4s %12.6f %12.6f %7.3f %9d %9d %7.3f %9s %7s %15s %5s %5s\n", s, i,
                       gcore[k], cg[k], cm[k], rc, hg[k], hm[k], rm, hs[k], rs,
                       lg[k] "/" lm[k] "/" ls[k], heard[k], cues[k]
                if (rc < lo_c) lo_c = rc; if (rc > hi_c) hi_c = rc
                rq = (cg[k] - cs[k]) / cm[k]; rt = cs[k] / cg[k]
                if (i == 1 || rq < lo_q[s]) lo_q[s] = rq; if (i == 1 || rq > hi_q[s]) hi_q[s] = rq
                if (i == 1 || rt < lo_t[s]) lo_t[s] = rt; if (i == 1 || rt > hi_t[s]) hi_t[s] = rt
                if (rm < lo_m) lo_m = rm; if (rm > hi_m) hi_m = rm
                if (rs != "-") { if (rs + 0 < lo_s) lo_s = rs + 0; if (rs + 0 > hi_s) hi_s = rs + 0 }
                if (played[k] == "no") unplayed++
                libsText[s] = libsText[s] (i > 1 ? " " : "") lg[k]
                pulseText[s] = pulseText[s] (i > 1 ? " " : "") pg[k]
                minLibs = lm[k]; if (ls[k] != "-") sndLibs = ls[k]
            }
            crange[s] = range(lo_c, hi_c); cpool[s] = summ[s] ? sumg[s] / summ[s] : 0
            mrange[s] = range(lo_m, hi_m); mhi[s] = hi_m
            srange[s] = range(lo_s, hi_s); shi[s] = hi_s
        }
        print ""
        # The CPU goals are judged on all rounds together (the game'"'"'s CPU
        # summed over them against the minimal program'"'"'s), the sides having
        # swapped cores every second round; a single round moves by a fifth
        # either way with the machine alone.
        if (n["title"])
            printf "goal: CPU on the title / minimal <= 1.25: %.3f x over %d rounds (each %s x): %s\n",
                   cpool["title"], n["title"], crange["title"], verdict(cpool["title"], 1.25)
        if (n["play"])
            printf "goal: CPU in play / minimal <= 1.25: %.3f x over %d rounds (each %s x): %s\n",
                   cpool["play"], n["play"], crange["play"], verdict(cpool["play"], 1.25)
        if (n["clear"])
            printf "goal: CPU on the clear screen / minimal <= 1.5: %.3f x over %d rounds (each %s x): %s\n",
                   cpool["clear"], n["clear"], crange["clear"], verdict(cpool["clear"], 1.5)
        if (rounds % 2)
            printf "(an odd number of rounds: the first sides ran once more than the swapped ones)\n"
        for (si = 1; si <= 3; ++si) {
            s = screens[si]
            if (n[s])
                printf "(%s: the sound thread %.0f-%.0f %% of the game'"'"'s CPU; the game without it %s x the minimal program)\n",
                   s, 100 * lo_t[s], 100 * hi_t[s], range(lo_q[s], hi_q[s])
        }
        if (n["play"]) {
            printf "goal: peak memory after the first lift / minimal <= 1.2: %s x: %s\n",
                   mrange["play"], verdict(mhi["play"], 1.2)
            printf "goal: peak memory after the first lift / minimal sound program <= 1.15: %s x: %s\n",
                   srange["play"], verdict(shi["play"], 1.15)
        }
        if (unplayed)
            printf "(the minimal sound program did not play its tone in %d rounds)\n", unplayed
        if (n["title"])
            printf "(peak memory on the title, touched, before any cue: %s x the minimal program; PulseAudio library mapped by then: %s)\n",
                   mrange["title"], pulseText["title"]
        if (n["clear"])
            printf "(peak memory on the clear screen: %s x the minimal program)\n", mrange["clear"]
        mapped = ""
        if (n["title"]) mapped = mapped ", on the title " libsText["title"]
        if (n["play"]) mapped = mapped ", after the first lift " libsText["play"]
        if (n["clear"]) mapped = mapped ", on the clear screen " libsText["clear"]
        printf "shared objects mapped (/proc/PID/maps): game%s; minimal %s", substr(mapped, 2), minLibs
        if (n["play"]) printf "; minimal sound %s", sndLibs
        print ""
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
            run title "$r" >>"$out/results-scaled-$scale" || exit 1
            run play "$r" >>"$out/results-scaled-$scale" || exit 1
        done
    done
    rm -f "$conf"
    echo
    for scale in $scales; do
        awk -v s="$scale" '
            { n[$2]++; r = $3 / $4; if (!($2 in lo) || r < lo[$2]) lo[$2] = r; if (r > hi[$2]) hi[$2] = r
              sg[$2] += $3; sm[$2] += $4
              printf "%dx %-6s round %d (game on core %s): game %.6f s/s, minimal %.6f s/s, %.3f x\n",
                     s, $2, $1, $16, $3, $4, r }
            END {
                for (si = 1; si <= 2; ++si) {
                    sc = si == 1 ? "title" : "play"
                    p = sg[sc] / sm[sc]
                    printf "goal: CPU at %dx %s / minimal <= 1.5: %.3f x over %d rounds (each %.3f-%.3f x): %s\n",
                           s, sc == "title" ? "on the title" : "in play", p, n[sc], lo[sc], hi[sc],
                           p <= 1.5 ? "met" : "MISSED"
                }
            }' "$out/results-scaled-$scale"
    done
fi
