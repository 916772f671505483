# What the whole-program benchmarks share, sourced by them (not run): a
# private folder that goes at the end with every process started into
# `pids`, a private home and runtime folder, and private servers (Xvfb,
# PulseAudio with a null sink). Nothing of the machine's own servers,
# display or home is touched.

# bench_begin: the private folder in `out`, the clean-up on exit, and the
# private home and runtime folder for everything started after it.
bench_begin() {
    out=$(mktemp -d)
    pids=()
    trap bench_cleanup EXIT
    trap 'exit 1' INT TERM
    mkdir -m 700 "$out/home" "$out/run"
    export HOME=$out/home XDG_RUNTIME_DIR=$out/run XDG_CONFIG_HOME=$out/home/.config
    export QT_QPA_PLATFORM=xcb
    unset DBUS_SESSION_BUS_ADDRESS
}

bench_cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do
        while [ -e "/proc/$p" ]; do sleep 0.05; done
    done
    rm -rf "$out"
}

# stop_pid PID: ends one process started here and waits until it is gone.
stop_pid() {
    kill "$1" 2>/dev/null
    while [ -e "/proc/$1" ]; do sleep 0.05; done
}

now_ns() { date +%s%N; }

# pin_to CORE: sets the array pin to the words that pin a command to CORE
# ("${pin[@]}" COMMAND), none when CORE is empty. A prefix, not a function
# that runs the command: started with &, the command's own pid is in $!.
pin_to() {
    pin=()
    [ -n "$1" ] && pin=(taskset -c "$1")
    return 0
}

# start_xvfb VAR [CORE [SCREEN]]: a private X server, pinned to CORE unless
# that is empty, of the screen size SCREEN (default 640x480x24); its display
# (":N") goes into VAR.
start_xvfb() {
    local fd=$out/xvfb.$1 pin
    pin_to "${2:-}"
    "${pin[@]}" Xvfb -displayfd 3 -screen 0 "${3:-640x480x24}" -nolisten tcp -noreset \
        3>"$fd" 2>"$fd.log" &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$fd" ] && break
        sleep 0.1
    done
    [ -s "$fd" ] || { echo "Xvfb did not start" >&2; cat "$fd.log" >&2; return 1; }
    printf -v "$1" ':%s' "$(head -n1 "$fd")"
}

# start_pulse [CORE]: a private PulseAudio on a socket in the runtime folder
# with one null sink, vemko_null, and the clients' settings that point at it;
# pinned to CORE when one is given.
start_pulse() {
    local pin
    pin_to "${1:-}"
    export PULSE_SERVER=unix:$out/run/pulse.sock
    printf 'autospawn = no\n' >"$out/client.conf"
    export PULSE_CLIENTCONFIG=$out/client.conf
    unset PULSE_SINK PULSE_COOKIE
    "${pin[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        -L "module-native-protocol-unix socket=$out/run/pulse.sock auth-anonymous=1" \
        -L "module-null-sink sink_name=vemko_null" \
        --log-target=file:"$out/pulse.log" >"$out/pulse.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "the private PulseAudio did not start" >&2
    return 1
}
