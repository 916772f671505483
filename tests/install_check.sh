#!/usr/bin/env bash
# Installs a build into a throw-away prefix and checks that the result is a
# desktop game: the program, a valid menu entry whose command and icon are
# really there, the icon in every size, valid AppStream metadata and the
# manual page.
#
# usage: install_check.sh CMAKE BUILD_DIR VERSION
set -u
cmake=$1
build=$2
version=$3

app_id=org.example.vemko2
icon_sizes="48 64 128 256"

# A DESTDIR from the caller's environment would send the files elsewhere.
unset DESTDIR
tmp=$(mktemp -d)
prefix=$tmp/prefix
# cmake --install always writes its manifest into the build directory: put
# back whatever a real install left there, so the test leaves no trace.
manifest=$build/install_manifest.txt
had_manifest=0
if [ -e "$manifest" ]; then
    cp -p "$manifest" "$tmp/manifest.saved"
    had_manifest=1
fi
cleanup() {
    if [ "$had_manifest" = 1 ]; then
        cp -p "$tmp/manifest.saved" "$manifest"
    else
        rm -f "$manifest"
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || {
        echo "FAIL: $tool not found (Debian: apt-get install desktop-file-utils appstream)" >&2
        exit 1
    }
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
fi

# The program, and nothing else, in bin/.
bin=$prefix/bin/vemko2
[ -f "$bin" ] && [ -x "$bin" ] || fail "bin/vemko2 missing or not executable"
others=$(find "$prefix/bin" -mindepth 1 ! -name vemko2 2>/dev/null)
[ -z "$others" ] || fail "unexpected files in bin/: $others"

# The menu entry.
desktop=$prefix/share/applications/vemko2.desktop
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
    value() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
    exec_cmd=$(value Exec)
    [ -x "$prefix/bin/${exec_cmd%% *}" ] \
        || fail "Exec=$exec_cmd does not name the installed program"
    [ "$(value Icon)" = vemko2 ] || fail "Icon=$(value Icon), expected vemko2"
    [ "$(value Terminal)" = false ] || fail "Terminal is not false"
    case ";$(value Categories)" in
        *";Game;"*) ;;
        *) fail "Categories=$(value Categories) lacks Game" ;;
    esac
else
    fail "share/applications/vemko2.desktop missing"
fi

# The icon: a square PNG of the size its folder names.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
for n in $icon_sizes; do
    icon=$prefix/share/icons/hicolor/${n}x${n}/apps/vemko2.png
    if [ ! -f "$icon" ]; then
        fail "icon ${n}x${n} missing"
        continue
    fi
    [ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = 89504e470d0a1a0a ] \
        || fail "icon ${n}x${n} is not a PNG"
    got=$(png_size "$icon")
    [ "$got" = "${n}x${n}" ] || fail "icon in ${n}x${n}/ is $got"
done

# The software-centre metadata, and the entry it launches.
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >"$tmp/validate.log" 2>&1 \
        || { cat "$tmp/validate.log" >&2; fail "appstreamcli rejects the metainfo"; }
    grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lists no release $version"
    # The whole tree: the launchable entry has to be found beside it.
    appstreamcli validate-tree --no-net "$prefix" >"$tmp/tree.log" 2>&1 \
        || { cat "$tmp/tree.log" >&2; fail "appstreamcli rejects the installed tree"; }
else
    fail "share/metainfo/$app_id.metainfo.xml missing"
fi

# The manual page, in the games section, of this version.
manpage=$prefix/share/man/man6/vemko2.6
if [ -f "$manpage" ]; then
    grep -q "^\.TH VEMKO2 6 .*\"Vemko2 $version\"" "$manpage" \
        || fail "the manual page does not carry version $version"
else
    fail "share/man/man6/vemko2.6 missing"
fi

# The installed program is the game: it keeps running and makes its score
# folder in the working directory it is started from.
if [ -x "$bin" ]; then
    mkdir "$tmp/run"
    (cd "$tmp/run" && QT_QPA_PLATFORM=offscreen VEMKO_SOUND=none \
        timeout 4 "$bin" >"$tmp/run.log" 2>&1)
    rc=$?
    [ "$rc" = 124 ] || { cat "$tmp/run.log" >&2; fail "installed vemko2 exited early (status $rc)"; }
    [ -d "$tmp/run/.vemko" ] || fail "installed vemko2 made no .vemko folder"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install into a fresh prefix: all checks passed"
