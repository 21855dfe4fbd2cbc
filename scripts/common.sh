# Shared by run.sh and test.sh: install what is missing, then configure and build.
# shellcheck shell=bash

RQ_PACKAGES=(cmake ninja-build g++ ccache pkg-config
             qt6-base-dev qt6-serialport-dev qt6-qpa-plugins libgl-dev
             libgtest-dev fonts-wqy-microhei poppler-utils qt6-translations-l10n
             lintian help2man shared-mime-info xdg-utils libglib2.0-bin appstream
             util-linux locales)
# For ./test.sh: an X display of the tests' own, a window manager and the accessibility bus.
RQ_X_PACKAGES=(xvfb openbox xdotool dbus-x11 at-spi2-core python3-pyatspi
                orca speech-dispatcher alsa-utils)
# Only for ./test.sh --screens: the tour's screenshots.
RQ_TOUR_PACKAGES=(imagemagick xclip)
# Only for ./test.sh --fuzz: clang with libFuzzer.
RQ_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

rq_ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# rq_ensure_locale NAME: a locale such as de_DE.UTF-8 (a comma for the decimal point), made
# with localedef when the system does not have it; the tests that depend on one need it.
rq_ensure_locale() {
    local name="$1" sudo=""
    locale -a 2>/dev/null | grep -qix "${name%%.*}.utf-\?8" && return 0
    rq_ensure_packages locales
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Generating the locale $name" >&2
    $sudo localedef -i "${name%%.*}" -c -f UTF-8 "$name" >&2
}

# rq_configure DIR [cmake options...]: the build folder is configured once; later builds
# let CMake rerun itself when a CMakeLists.txt changes.
rq_configure() {
    local dir="$1"; shift
    export CCACHE_BASEDIR="$PWD"
    [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "$@" >&2
}

# rq_build DIR [cmake options...]
rq_build() {
    local dir="$1"; shift
    rq_configure "$dir" "$@"
    cmake --build "$dir" -j "${RQ_JOBS:-2}" >&2
}

# rq_build_targets DIR TARGET [cmake options...]: configure like rq_build, build one target.
rq_build_targets() {
    local dir="$1" target="$2"; shift 2
    rq_configure "$dir" "$@"
    cmake --build "$dir" -j "${RQ_JOBS:-2}" --target "$target" >&2
}
