# Shared set-up of ./run and ./test: installs the Debian packages that are
# missing, then configures and builds. Sourced, not run.

vemko_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and playing needs.
VEMKO_BUILD_PACKAGES="cmake g++ make pkg-config qt6-base-dev qt6-qpa-plugins fonts-dejavu-core"
# Qt's Wayland platform, so that the game runs natively where the desktop is Wayland.
VEMKO_BUILD_PACKAGES="$VEMKO_BUILD_PACKAGES qt6-wayland"
# Sound: the PulseAudio client headers (the library itself is loaded at run time).
VEMKO_BUILD_PACKAGES="$VEMKO_BUILD_PACKAGES libpulse-dev"
# The game sets up its own short font list through fontconfig.
VEMKO_BUILD_PACKAGES="$VEMKO_BUILD_PACKAGES libfontconfig-dev"
# What the tests need on top: a virtual X server, window tools, sound tools.
VEMKO_TEST_PACKAGES="xvfb xauth xdotool x11-utils libxcb1-dev libbenchmark-dev appstream desktop-file-utils"
# setpriv: the score tests run copies of the game as an ordinary user.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES util-linux"
# The package test: building a Debian package and checking it with lintian.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES build-essential dpkg-dev debhelper lintian"
# The Wayland test: a headless Weston, and its headers for the test's own Weston module.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES weston libweston-10-dev"
# The second Wayland test: a headless sway (wlroots) and grim for its screen.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES sway grim"
# Sound: a private PulseAudio server with a null sink, parec, and XTest for
# releases timed to the millisecond.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES pulseaudio pulseaudio-utils libxcb-xtest0-dev"
# bench/measure.sh: python3 to read the recording (its sound server and
# recorder are the sound tests' above).
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES python3"
# The desktop test and bench/wakeups.sh: a window manager on the private Xvfb,
# which moves the focus, minimises and restores.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES openbox"
# The art generator, which artgen_reproduces runs: DejaVu's condensed faces.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES fonts-dejavu-extra"
# Load for the tests and runs that must hold on a busy machine.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES stress-ng"

vemko_install() {
    local missing=() p
    local -A seen=()
    for p in "$@"; do
        # Each package once, however often the lists name it.
        [ -n "${seen[$p]:-}" ] && continue
        seen[$p]=1
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some packages are missing. Install them as root, then run $0 again:" >&2
        if command -v sudo >/dev/null; then
            echo "  sudo apt-get update && sudo apt-get install ${missing[*]}" >&2
        else
            echo "  su -c 'apt-get update && apt-get install ${missing[*]}'" >&2
        fi
        exit 1
    fi
    echo "Installing ${missing[*]}, and what they need ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # apt's own lines, a few thousand of them, go to a log; what it is doing
    # shows as one line.
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/vemko-apt.XXXXXX")
    if ! apt-get install -y -q -o APT::Status-Fd=3 "${missing[@]}" 3>&1 >"$log" 2>&1 | vemko_progress; then
        tail -n 30 "$log" | cut -c1-300 >&2
        echo "apt-get install failed; its whole output is in $log" >&2
        exit 1
    fi
    grep -m1 'newly installed' "$log" || true
    rm -f "$log"
}

# Turns apt's status lines on standard input into one line that changes in
# place on a terminal, or into a line for every tenth elsewhere.
vemko_progress() {
    local line phase pct what shown=
    local re='^(dlstatus|pmstatus):.*:([0-9]+)(\.[0-9]*)?:(.*)$'
    while IFS= read -r line; do
        [[ $line =~ $re ]] || continue
        pct=$((10#${BASH_REMATCH[2]})) what=${BASH_REMATCH[4]}
        [ "${BASH_REMATCH[1]}" = dlstatus ] && phase=Downloading || phase=Installing
        if [ -t 1 ]; then
            printf '\r\033[K%s %3d%%  %.60s' "$phase" "$pct" "$what"
        elif [ "$phase $((pct / 10))" != "$shown" ]; then
            shown="$phase $((pct / 10))"
            echo "$phase $((pct / 10 * 10))%"
        fi
    done
    if [ -t 1 ]; then printf '\r\033[K'; fi
}

# vemko_build DIR TARGET [cmake options...]; TARGET "all" builds everything.
vemko_build() {
    local dir=$1 target=$2
    shift 2
    mkdir -p "$dir"
    local log=$dir/configure.log
    if ! cmake -S "$vemko_root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
    # What CMake leaves out of the build, and its warnings, are said here;
    # the rest of its output is in the log.
    grep 'left out' "$log" || true
    sed -n '/^CMake Warning/,/^$/p' "$log" >&2
    cmake --build "$dir" --target "$target" -j "$(nproc)"
}
