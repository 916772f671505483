#!/usr/bin/env bash
# Runs a command against a private PulseAudio server with a null sink, in a
# private runtime folder and home, so that the game's cues play (to
# nowhere) without the machine's own sound server and without the sound
# library's complaints about a missing one.
#
#   bench/with_pulse.sh COMMAND [ARGS...]
set -u
tmp=$(mktemp -d)
mkdir -m 700 "$tmp/run" "$tmp/home"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-native-protocol-unix socket=$tmp/run/pulse.sock auth-anonymous=1" \
    -L "module-null-sink sink_name=vemko_null" \
    --log-target=file:"$tmp/pulse.log" >"$tmp/pulse.out" 2>&1 &
pulse=$!
trap 'kill "$pulse" 2>/dev/null; wait "$pulse" 2>/dev/null; rm -rf "$tmp"' EXIT
printf 'autospawn = no\n' >"$tmp/client.conf"
export XDG_RUNTIME_DIR=$tmp/run HOME=$tmp/home PULSE_SERVER=unix:$tmp/run/pulse.sock \
    PULSE_CLIENTCONFIG=$tmp/client.conf
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "the private PulseAudio did not start" >&2; exit 1; }
"$@"
