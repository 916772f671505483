#!/usr/bin/env bash
# Builds the Debian package in a throw-away copy of the tree, checks it with
# lintian, installs it (unpacks it where installing is not possible), checks
# the installed menu entry, metadata and manual page, starts the installed
# game under a private Xvfb until its boot screen and then the pond show,
# and removes the package again. The source tree must come out unchanged.
#
# usage: package_check.sh SOURCE_DIR BUILD_DIR VERSION
set -u
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
version=$3

app_id=org.example.vemko2
# Where the package's files must be, relative to the root it went to.
package_files="usr/games/vemko2
usr/share/applications/vemko2.desktop
usr/share/metainfo/$app_id.metainfo.xml
usr/share/man/man6/vemko2.6.gz
usr/share/doc/vemko2/copyright
usr/share/doc/vemko2/changelog.gz
usr/share/icons/hicolor/48x48/apps/vemko2.png
usr/share/icons/hicolor/256x256/apps/vemko2.png"

# Installing takes this machine-wide lock, so that two runs never install
# and remove the package under each other's feet.
lock_dir=/run/lock
[ -d "$lock_dir" ] || lock_dir=/tmp
lock=$lock_dir/vemko2-package-test.lock
# Present while a run has the package installed: a run that was killed
# (a timeout) could not remove it, and the next one does.
marker=$lock_dir/vemko2-package-test.installed

work=$(mktemp -d "${TMPDIR:-/tmp}/vemko2-package.XXXXXX")
# Everything below keeps its scratch files in here (lintian leaves some).
mkdir "$work/tmp"
export TMPDIR=$work/tmp
installed=0
xvfb=
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    if [ "$installed" = 1 ]; then
        if DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 \
            vemko2 >>"$work/remove.log" 2>&1; then
            rm -f "$marker"
        else
            echo "FAIL: could not remove vemko2 again:" >&2
            cat "$work/remove.log" >&2
        fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
die() {
    echo "FAIL: $*" >&2
    exit 1
}
show() { sed 's/^/    /' "$1" >&2; }

for tool in dpkg-buildpackage dh lintian desktop-file-validate appstreamcli Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null \
        || die "$tool not found (Debian: apt-get install dpkg-dev debhelper lintian desktop-file-utils appstream xvfb xdotool x11-utils)"
done

# What the tree looks like, leaving out git's own folder and the build
# folders (the tests themselves write there).
snapshot() {
    local rel=${build#"$src"/}
    (cd "$src" && find . \( -path ./.git -o -path './build*' -o -path "./$rel" -o -path ./.vemko \) -prune \
        -o -printf '%p %y %s %m %T@\n' | LC_ALL=C sort)
}
snapshot >"$work/tree.before"

# The copy: what a fresh clone has (plus files not yet committed), or, out
# of a git checkout, everything but the build folders.
copy=$work/src/vemko2
mkdir -p "$copy"
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard \
        | tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$copy" \
        || die "could not copy the tree"
else
    tar -C "$src" --exclude=./.git --exclude='./build*' --exclude=./.vemko -cf - . \
        | tar -xf - -C "$copy" || die "could not copy the tree"
fi
[ -x "$copy/debian/rules" ] || die "debian/rules missing or not executable"

changelog_version=$(dpkg-parsechangelog -l "$copy/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] \
    || fail "debian/changelog is at $changelog_version, the project at $version"

# The source package first, from the clean copy; then the binary package
# exactly as a packager builds it. Nothing of the caller's build leaks in.
unset DESTDIR MAKEFLAGS MFLAGS MAKELEVEL CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
(cd "$work/src" && dpkg-source -b vemko2) >"$work/source.log" 2>&1 \
    || { show "$work/source.log"; die "dpkg-source -b failed"; }
(cd "$copy" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) \
    >"$work/build.log" 2>&1 \
    || { tail -n 60 "$work/build.log" >&2; die "dpkg-buildpackage -b -us -uc failed"; }
deb=$work/src/vemko2_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
[ -f "$deb" ] || die "no $(basename "$deb") built"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"

lintian --pedantic -I --fail-on error,warning "$work"/src/*.changes "$work"/src/*.dsc \
    >"$work/lintian.log" 2>&1
rc=$?
if [ "$rc" != 0 ] || grep -q '^[EW]: ' "$work/lintian.log"; then
    show "$work/lintian.log"
    fail "lintian reports errors or warnings (status $rc)"
fi

# Install where we may (as root, and only if the game is not installed
# already); otherwise unpack.
root=$work/root
if [ "$(id -u)" = 0 ]; then
    exec 9>"$lock" && flock -w 900 9 || die "could not take $lock"
    if [ -e "$marker" ]; then
        echo "removing the package a killed run left installed"
        apt-get purge -y -q -o DPkg::Lock::Timeout=300 vemko2 >"$work/stale.log" 2>&1 \
            || { show "$work/stale.log"; die "could not remove the package a killed run left"; }
        rm -f "$marker"
    fi
    if dpkg-query -W -f='${db:Status-Status}' vemko2 2>/dev/null | grep -q '^installed$'; then
        echo "vemko2 is installed on this machine already: unpacking instead"
    else
        root=/
    fi
fi
if [ "$root" = / ]; then
    chmod 755 "$work" "$work/src" # apt reads the file as its own user
    export DEBIAN_FRONTEND=noninteractive
    # Everything the package needs must be here already: an install that
    # fetched anything would need the network, and would leave it behind.
    apt-get install -s --no-install-recommends "$deb" >"$work/simulate.log" 2>&1 \
        || { show "$work/simulate.log"; die "apt-get cannot install the package"; }
    extra=$(sed -n 's/^Inst \([^ ]*\).*/\1/p' "$work/simulate.log" | grep -vx vemko2)
    [ -z "$extra" ] || die "installing would also fetch: $extra (add them to ./test's packages)"
    : >"$marker"
    installed=1
    apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" \
        >"$work/install.log" 2>&1 || { show "$work/install.log"; die "apt-get install failed"; }
    [ "$(dpkg-query -W -f='${Version}' vemko2)" = "$version" ] || fail "dpkg does not list vemko2 $version"
    how="installed with apt-get, started and removed again"
else
    mkdir -p "$root"
    dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x failed"
    how="unpacked with dpkg-deb -x and started"
fi

for f in $package_files; do
    [ -f "$root/$f" ] || fail "$f missing"
done
[ -x "$root/usr/games/vemko2" ] || fail "usr/games/vemko2 is not executable"
dpkg-deb -c "$deb" | grep -q " \./usr/bin/" && fail "the package puts files in usr/bin; games go to usr/games"

desktop=$root/usr/share/applications/vemko2.desktop
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 \
        || { show "$work/desktop.log"; fail "desktop-file-validate rejects the installed entry"; }
    exec_cmd=$(sed -n 's/^Exec=//p' "$desktop" | head -n1)
    # The menu starts the command by name, from the PATH: /usr/games is on it.
    [ -x "$root/usr/games/${exec_cmd%% *}" ] || fail "Exec=$exec_cmd is not the installed game"
fi
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 \
        || { show "$work/appstream.log"; fail "appstreamcli rejects the installed metainfo"; }
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo lists no release $version"
fi
manpage=$root/usr/share/man/man6/vemko2.6.gz
if [ -f "$manpage" ]; then
    zcat "$manpage" | grep -q "^\.TH VEMKO2 6 .*\"Vemko2 $version\"" \
        || fail "the manual page does not carry version $version"
fi

# --- The installed game under a private Xvfb, read through its frame buffer.
mkdir -p "$work/fb" "$work/play" "$work/home" "$work/xdg"
chmod 700 "$work/xdg"
Xvfb -displayfd 3 -screen 0 640x480x24 -fbdir "$work/fb" -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# On a busy machine the server may take many seconds to start.
for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || { show "$work/xvfb.log"; die "Xvfb did not start"; }
display=":$(head -n1 "$work/display")"
fb=$work/fb/Xvfb_screen0

# Own home, runtime folder and a sound server that is not there: the game
# must touch nothing of the machine's.
(cd "$work/play" && exec env DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/xdg" PULSE_SERVER="unix:$work/no-sound-server" \
    "$root/usr/games/vemko2" >"$work/game.log" 2>"$work/game.err") &
game=$!

# XWD header fields are big-endian 32-bit words; the pixels that follow are
# 32-bit words in the server's order, 0x..RRGGBB.
be32() { od -An -tu1 -j "$1" -N 4 "$fb" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
header=$(be32 0)
bpp=$(be32 44)
line=$(be32 48)
ncolors=$(be32 76)
[ "$bpp" = 32 ] || die "Xvfb frame buffer has $bpp bits per pixel"
pixels=$((header + ncolors * 12))

# The game's window: 240 x 320 and mapped; its place on the screen.
win_x= win_y=
for _ in $(seq 150); do
    kill -0 "$game" 2>/dev/null || break
    for id in $(DISPLAY=$display xdotool search --name '^Vemko2$' 2>/dev/null); do
        info=$(DISPLAY=$display xwininfo -id "$id" 2>/dev/null)
        if echo "$info" | grep -q 'Width: 240$' && echo "$info" | grep -q 'Height: 320$' \
            && echo "$info" | grep -q 'Map State: IsViewable'; then
            win_x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
            win_y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
        fi
    done
    [ -n "$win_x" ] && break
    sleep 0.1
done
if [ -z "$win_x" ]; then
    show "$work/game.err"
    die "the installed game showed no 240 x 320 window"
fi

# rgb X Y N: the colours (rrggbb) of N window pixels from (X, Y) rightwards.
rgb() {
    od -An -v -tx4 -j $((pixels + (win_y + $2) * line + (win_x + $1) * 4)) -N $(($3 * 4)) "$fb" \
        | awk '{ for (i = 1; i <= NF; i++) print substr($i, 3) }'
}
# The boot screen: white, with the dark-rimmed banner across rows 100-121.
boot_screen() {
    [ "$(rgb 5 5 1)" = ffffff ] && [ "$(rgb 1 300 1)" = ffffff ] || return 1
    local y n=0
    for y in $(seq 100 121); do
        n=$((n + $(rgb 25 "$y" 193 | grep -vcx ffffff)))
    done
    [ "$n" -gt 200 ]
}
pond() { [ "$(rgb 1 300 1)" = a0c0ff ]; }

seen_boot=0
for _ in $(seq 150); do
    boot_screen && { seen_boot=1; break; }
    sleep 0.05
done
[ "$seen_boot" = 1 ] || fail "the installed game showed no boot screen"
seen_pond=0
for _ in $(seq 150); do
    pond && { seen_pond=1; break; }
    sleep 0.1
done
[ "$seen_pond" = 1 ] || fail "the installed game did not go on from the boot screen to the pond"
kill -0 "$game" 2>/dev/null || fail "the installed game exited"
[ -d "$work/play/.vemko" ] || fail "the installed game made no .vemko folder where it was started"
kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
game=
# The game writes nothing to its terminal.
if [ -s "$work/game.err" ] || [ -s "$work/game.log" ]; then
    cat "$work/game.log" "$work/game.err" | show /dev/stdin
    fail "the installed game wrote to standard output or error"
fi

# --- Removed again, and nothing of it left on the machine.
if [ "$installed" = 1 ]; then
    apt-get purge -y -q -o DPkg::Lock::Timeout=300 vemko2 >"$work/remove.log" 2>&1 \
        || { show "$work/remove.log"; die "apt-get purge vemko2 failed"; }
    installed=0
    rm -f "$marker"
    if dpkg-query -W -f='${db:Status-Status}' vemko2 2>/dev/null | grep -qv '^not-installed$'; then
        fail "vemko2 is still known to dpkg after removal"
    fi
    for f in $package_files; do
        [ ! -e "/$f" ] || fail "/$f is left after removal"
    done
fi

snapshot >"$work/tree.after"
diff "$work/tree.before" "$work/tree.after" >"$work/tree.diff" \
    || { show "$work/tree.diff"; fail "the source tree changed"; }

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package vemko2 $version: built, lintian-clean, $how"
