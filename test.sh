#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through ctest.
#   ./test.sh               normal build in build/
#   ./test.sh --sanitize    AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

mode=normal
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) mode=sanitize ;;
        -h|--help) sed -n '2,4p' "$0"; exit 0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done

rq_ensure_packages "${RQ_PACKAGES[@]}"

case "$mode" in
    normal)
        rq_build build
        dir=build ;;
    sanitize)
        rq_build build-asan -DRQ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
        export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        dir=build-asan ;;
esac

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "${RQ_JOBS:-2}" --timeout 600
