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
# bench/measure.sh: a private sound server with a null sink, its recorder,
# and python3 to read the recording.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES pulseaudio pulseaudio-utils python3"
# The desktop test and bench/wakeups.sh: a window manager on the private Xvfb,
# which moves the focus, minimises and restores.
VEMKO_TEST_PACKAGES="$VEMKO_TEST_PACKAGES openbox"

vemko_install() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some packages are missing. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
}

# vemko_build DIR TARGET [cmake options...]; TARGET "all" builds everything.
vemko_build() {
    local dir=$1 target=$2
    shift 2
    cmake -S "$vemko_root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" --target "$target" -j "$(nproc)"
}
