#!/bin/sh
# A private PipeWire sound server for the real-server sound test, run by
# hand (PipeWire stays out of ./test):
#
#   VEMKO_SOUND_SERVER_CMD=$PWD/bench/pipewire-server.sh \
#       tests/with_xvfb.sh build/tests/prog_soundserver
#
# The test starts this with its server folder DIR as the one argument, in a
# process group of its own that it stops and kills as a whole. Here: a
# session bus, PipeWire (its graph at 22050 Hz), WirePlumber and
# pipewire-pulse, all in DIR, and the test's 22050 Hz mono null sink
# "vemko"; the PulseAudio socket is linked
# to DIR/native, where the test expects it. Needs pipewire-pulse,
# wireplumber and dbus (Debian 12 installs pipewire-pulse beside pulseaudio).
set -eu
dir=$1
export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config"
export XDG_STATE_HOME="$dir/home/.local/state"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY PULSE_SERVER

# The graph at the sink's rate, so that nothing is resampled and the
# monitor gives back the game's samples as they were sent.
mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/rate.conf" <<'CONF'
context.properties = {
    default.clock.rate = 22050
    default.clock.allowed-rates = [ 22050 ]
}
CONF

# What a killed run left behind.
rm -f "$dir/bus" "$dir/native" "$XDG_RUNTIME_DIR/pipewire-0" "$XDG_RUNTIME_DIR/pulse/native"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" &
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
for _ in $(seq 50); do [ -S "$dir/bus" ] && break; sleep 0.1; done
pipewire &
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
wireplumber &
pipewire-pulse &
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
ln -sf "$XDG_RUNTIME_DIR/pulse/native" "$dir/native"
pactl -s "unix:$dir/native" load-module module-null-sink sink_name=vemko \
    rate=22050 channels=1 format=s16le >/dev/null
pactl -s "unix:$dir/native" set-default-sink vemko
wait
