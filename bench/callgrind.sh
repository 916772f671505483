#!/usr/bin/env bash
# Instructions per frame of every screen and of the floor, from callgrind:
# repeatable where wall-clock medians are not (a busy machine).
#
#   bench/callgrind.sh BUILD_DIR [FRAMES]      default 200 frames per screen
set -eu
build=$(cd "${1:?usage: callgrind.sh BUILD_DIR [FRAMES]}" && pwd)
frames=${2:-200}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$out" && QT_QPA_PLATFORM=offscreen VEMKO_SOUND=none \
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" \
    "$build/bench/frames" --frames="$frames" >/dev/null 2>&1)
for f in $(ls -v "$out"/cg.*); do
    awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); part = $0 }
         /^summary: / && part != "" { print part, $2 }' "$f"
done | awk -v n="$frames" '
    $1 == "start-up" { next }
    { ir[$1] = $2 / n; order[++k] = $1 }
    END {
        printf "%-16s %14s %8s\n", "screen", "instr/frame", "x floor"
        for (i = 1; i <= k; ++i)
            printf "%-16s %14.0f %8.2f\n", order[i], ir[order[i]], ir[order[i]] / ir["floor"]
    }'
