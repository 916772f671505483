#!/usr/bin/env bash
# Runs a command against a private Xvfb server of its own, of the screen
# size in VEMKO_XVFB_SCREEN (default 640x480x24); with --wm first, with a
# window manager (openbox) on it too.
#
#   with_xvfb.sh [--wm] COMMAND [ARGS...]
set -u
wm=
if [ "${1:-}" = --wm ]; then
    wm=1
    shift
fi
tmp=$(mktemp -d)
wmpid=
trap '[ -n "$wmpid" ] && { kill "$wmpid" 2>/dev/null; wait "$wmpid" 2>/dev/null; }
      kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
# -noreset: otherwise the server resets when its last client leaves, and a
# client connecting meanwhile (openbox, while xprop looks for it) is refused.
Xvfb -displayfd 3 -screen 0 "${VEMKO_XVFB_SCREEN:-640x480x24}" -nolisten tcp -noreset \
    3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
# On a busy machine the server may take many seconds to start.
for _ in $(seq 600); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$tmp/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
export QT_QPA_PLATFORM=xcb
if [ -n "$wm" ]; then
    # Its own home, so that no configuration of the machine's is read.
    mkdir -m 700 "$tmp/wmhome"
    HOME=$tmp/wmhome openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    wmpid=$!
    # Ready once it has named itself on the root window.
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        echo "openbox did not start on $DISPLAY:" >&2
        cat "$tmp/openbox.log" >&2
        kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb ended:" >&2; cat "$tmp/xvfb.log" >&2; }
        exit 1
    fi
fi
"$@"
