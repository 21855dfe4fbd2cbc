#!/usr/bin/env bash
# Installs what is missing, builds, and starts RQ-7700 Programmer.
# Without a display it runs the command-line main job on the built-in simulated radio.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

rq_ensure_packages "${RQ_PACKAGES[@]}"
rq_build build

bin=build/bin
if [ "${1:-}" = "package" ]; then
    # A Debian package of the programs; `sudo apt install ./build/rq7700_*.deb` installs
    # it together with the Qt 6 libraries it needs.
    (cd build && cpack -G DEB >&2)
    ls build/rq7700_*.deb
    exit 0
fi

# The desktop program needs a display; the splash window comes first, then the main window.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/rq7700" "$@"
fi

echo "No display found: running the command-line main job on the built-in simulated radio instead." >&2
work="${RQ_RUN_DIR:-build/run}"
mkdir -p "$work"
"$bin/rq7700-cli" read --port sim --out "$work/radio.dat" --yes
"$bin/rq7700-cli" channels "$work/radio.dat"
