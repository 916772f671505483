#!/usr/bin/env bash
# How often the game's sound thread wakes, and the processor time it takes,
# against a private PulseAudio server with a null sink (with_pulse.sh) on a
# private Xvfb: the real program, a round started and the scoop lifted
# every 480 ms (a cue each time), then the stream left open without cues,
# then the silence after the stream has paused. Counted from the thread's
# context switches and times in /proc/PID/task/TID.
#
#   bench/soundWakeups.sh [VEMKO2] [SECONDS]
#
# VEMKO2 defaults to build/vemko2; SECONDS (default 6) is the length of the
# lifting. Goals: at most 50 wake-ups/s while a stream plays, 0 when silent.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
    game=$(realpath "${1:-$here/../build/vemko2}")
    [ -x "$game" ] || { echo "no program at $game" >&2; exit 1; }
    exec "$here/../tests/with_xvfb.sh" "$here/with_pulse.sh" "$0" --inside "$game" "${2:-6}"
fi
game=$2
seconds=$3
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config DBUS_SESSION_BUS_ADDRESS=disabled: \
    DBUS_SYSTEM_BUS_ADDRESS=disabled:
unset VEMKO_SOUND
"$game" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
win=
for _ in $(seq 150); do
    win=$(xdotool search --name '^Vemko2$' 2>/dev/null | head -n1) && [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { echo "no window" >&2; exit 1; }
sleep 2

# switches and ticks of each thread: "tid voluntary involuntary ticks"
sample() {
    for t in /proc/"$pid"/task/*; do
        id=${t##*/}
        [ "$id" = "$pid" ] && continue
        v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
        n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
        k=$(awk '{print $14 + $15}' "$t/stat" 2>/dev/null) || continue
        echo "$id $v $n $k"
    done
}
now() { date +%s.%N; }

# A round: the scoop dragged from the title to the pond's bottom.
xdotool mousemove --window "$win" 120 249 mousedown 1 mousemove --window "$win" 120 316 mouseup 1
sleep 1.5
# The sound thread by its name, looked for once the first touch has
# started it; a build that does not name it: the other thread that
# switches most while cues play (found below).
tid=$(grep -l '^vemko-sound$' /proc/"$pid"/task/*/comm 2>/dev/null | head -n1 | cut -d/ -f5 || true)
report() { # label before-file after-file seconds
    if [ -z "$tid" ]; then
        tid=$(join "$2" "$3" | awk '{d = $5 - $2; if (d > best) {best = d; id = $1}} END {print id}')
    fi
    join "$2" "$3" | awk -v t="$tid" -v s="$4" -v hz="$hz" -v label="$1" '$1 == t {
        printf "%-34s %6.1f wake-ups/s  %5.1f involuntary/s  %5.1f ms CPU/s\n",
            label, ($5 - $2) / s, ($6 - $3) / s, ($7 - $4) * 1000 / hz / s }'
}
sample | sort >"$work/a"
t0=$(now)
end=$(awk -v t="$t0" -v s="$seconds" 'BEGIN {printf "%.3f", t + s}')
while awk -v e="$end" -v n="$(now)" 'BEGIN {exit !(n < e)}'; do
    xdotool mousedown 1 mouseup 1
    sleep 0.06
    xdotool mousedown 1 mouseup 1
    sleep 0.42
done
t1=$(now)
sample | sort >"$work/b"
report "cues every 480 ms" "$work/a" "$work/b" "$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')"
# The stream pauses 1 s after the last sound has played, and sound is
# queued up to 2 s ahead: some 3 to 3.5 s after the last lift. Open and silent
# in between.
sleep 0.35
sample | sort >"$work/c"
sleep 0.65
sample | sort >"$work/d"
report "stream open, no cues (0.65 s)" "$work/c" "$work/d" 0.65
sleep 3
sample | sort >"$work/e"
sleep 5
sample | sort >"$work/f"
report "silent, stream paused (5 s)" "$work/e" "$work/f" 5
echo "sound thread $tid of $pid; goals: <= 50 wake-ups/s while playing, 0 silent"
