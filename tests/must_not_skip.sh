#!/usr/bin/env bash
# Runs tests that would skip themselves on a machine set up the wrong way, and fails
# when one still skips: what they guard must be checked in every run.
#   must_not_skip.sh [--unprivileged] PROGRAM [ARGS...]
# --unprivileged: tests of file and device permissions, which root passes regardless.
# Run as root, the program runs as the user "nobody", in a folder of its own.
set -u
unprivileged=0
if [ "${1:-}" = --unprivileged ]; then
    unprivileged=1
    shift
fi
log=$(mktemp)
trap 'rm -f "$log"; [ -n "${tmp:-}" ] && rm -rf "$tmp"' EXIT
if [ "$unprivileged" = 1 ] && [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv (util-linux) is needed to drop root" >&2; exit 1; }
    tmp=$(mktemp -d)
    chown nobody "$tmp"
    # The program and the folders above it must be readable by that user.
    setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
        env TMPDIR="$tmp" HOME="$tmp" QT_QPA_PLATFORM=offscreen "$@" >"$log" 2>&1
    rc=$?
else
    "$@" >"$log" 2>&1
    rc=$?
fi
cat "$log"
if grep -qE '^\[  SKIPPED \]|^SKIP   :' "$log"; then
    echo "FAIL: a test skipped; it has to run here (see the reason above)" >&2
    exit 1
fi
exit "$rc"
