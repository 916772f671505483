#!/usr/bin/env bash
# How often the real game wakes the machine: the voluntary context switches
# of all its threads (/proc/PID/task/*/status), and of its main thread
# alone, per second, over a window of SECONDS in each of these states,
# ROUNDS times:
#   shown      the title and the best times going round, the window on top;
#   playing    a round in play, nothing touched;
#   paused     the same round paused with the P key;
#   minimised  the window minimised (xdotool windowminimize), on the title.
# The game runs on a private Xvfb with a window manager (openbox, which
# minimises and restores), in a private home and working folder, silent
# (VEMKO_SOUND=none: the sound thread's own wake-ups are not the game's
# timer).
#
#   bench/wakeups.sh BUILD_DIR|PROGRAM [SECONDS [ROUNDS]]    defaults 10, 3
#
# An older build that knows no keys gets them all the same: its "playing"
# and "paused" figures are then those of its title.
set -u

target=${1:?usage: wakeups.sh BUILD_DIR|PROGRAM [SECONDS [ROUNDS]]}
seconds=${2:-10}
rounds=${3:-3}
if [ -d "$target" ]; then game=$(cd "$target" && pwd)/vemko2; else game=$target; fi
[ -x "$game" ] || { echo "no program at $game" >&2; exit 1; }
for t in Xvfb openbox xdotool; do
    command -v "$t" >/dev/null || { echo "$t is needed (tools/setup.sh installs it)" >&2; exit 1; }
done

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
bench_begin
export VEMKO_SOUND=none

start_xvfb DISPLAY || exit 1
export DISPLAY
openbox --sm-disable >"$out/openbox.log" 2>&1 &
pids+=($!)
# Ready once it has said so on the root window; without it nothing below
# would minimise or have the focus, and the figures would lie.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 300); do
    wm_ready && break
    sleep 0.1
done
wm_ready || { echo "openbox did not start" >&2; cat "$out/openbox.log" >&2; exit 1; }

# switches PID FILES...: the voluntary context switches summed over FILES.
switches() {
    awk '/^voluntary_ctxt_switches/ { s += $2 } END { printf "%d", s }' "$@" 2>/dev/null
}
# rate PID: voluntary switches per second over the next SECONDS, of all
# threads and, in brackets, of the main thread (the one that runs the game).
rate() {
    local a0 a1 m0 m1 t0 t1
    a0=$(switches /proc/"$1"/task/*/status)
    m0=$(switches /proc/"$1"/task/"$1"/status)
    t0=$(now_ns)
    sleep "$seconds"
    a1=$(switches /proc/"$1"/task/*/status)
    m1=$(switches /proc/"$1"/task/"$1"/status)
    t1=$(now_ns)
    awk -v a=$((a1 - a0)) -v m=$((m1 - m0)) -v ns=$((t1 - t0)) \
        'BEGIN { printf "%.1f(%.1f)", a / (ns / 1e9), m / (ns / 1e9) }'
}

# launch: a fresh game in a working folder of its own, its window up and
# given the focus, past the boot logo; sets pid and win.
launch() {
    local wd
    wd=$(mktemp -d -p "$out")
    (cd "$wd" && exec "$game" >"$wd/log" 2>&1) &
    pid=$!
    pids+=("$pid")
    win=
    for _ in $(seq 200); do
        win=$(xdotool search --pid "$pid" --onlyvisible --name '^Vemko2$' 2>/dev/null | head -n1)
        [ -n "$win" ] && break
        sleep 0.05
    done
    [ -n "$win" ] || { echo "no window" >&2; cat "$wd/log" >&2; return 1; }
    xdotool windowactivate --sync "$win" >/dev/null 2>&1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] \
        || { echo "the game did not get the focus" >&2; return 1; }
    sleep 3
}
stop() { stop_pid "$pid"; }

printf 'wake-ups per second over %s s, all threads (main thread)\n' "$seconds"
printf '%5s %11s %11s %11s %11s\n' round shown playing paused minimised
for round in $(seq "$rounds"); do
    # The title and the best times go round; then minimised there.
    launch || exit 1
    shown=$(rate "$pid")
    xdotool windowminimize --sync "$win" >/dev/null 2>&1
    xprop -id "$win" WM_STATE 2>/dev/null | grep -q Iconic \
        || { echo "the window was not minimised" >&2; exit 1; }
    sleep 0.5
    minimised=$(rate "$pid")
    stop

    # A fresh game: Space is START on its title (still up, 3 s after the
    # start); the round then waits untouched, then P pauses it.
    launch || exit 1
    xdotool key --clearmodifiers space
    sleep 0.5
    playing=$(rate "$pid")
    xdotool key --clearmodifiers p
    sleep 0.5
    paused=$(rate "$pid")
    stop

    printf '%5d %11s %11s %11s %11s\n' "$round" "$shown" "$playing" "$paused" "$minimised"
done
