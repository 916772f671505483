#!/usr/bin/env bash
# Release-to-sound latency of the real game on a private PulseAudio server:
# the real-server sound test's timed part with LIFTS lifts (default 100),
# printing the median and the worst time from a lift's release (sent with
# XTest) to its cue's onset in the null sink's monitor (recorded with
# parec), then the stall, restart and close figures of the same run, and
# the latency of a fresh game's first lift.
#
#   bench/soundLatency.sh BUILD_DIR [LIFTS]
#
# BUILD_DIR is a tree configured with -DVEMKO_BUILD_TESTS=ON and built
# (./test's build/ will do). Needs pulseaudio, pulseaudio-utils, xvfb.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: soundLatency.sh BUILD_DIR [LIFTS]}" && pwd)
prog=$build/tests/prog_soundserver
[ -x "$prog" ] || { echo "missing $prog (configure with -DVEMKO_BUILD_TESTS=ON)" >&2; exit 1; }
VEMKO_SOUND_LIFTS=${2:-100} "$here/../tests/with_xvfb.sh" "$prog" \
    cuesOnTimeWholeAndThroughServerTrouble firstLiftHeardWholeAndOnTime 2>&1 |
    sed -n 's/^QINFO  : [^)]*) //p; /^FAIL/,+1p; /^Totals/p'
