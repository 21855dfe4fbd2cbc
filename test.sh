#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through ctest.
#   ./test.sh                 normal build in build/
#   ./test.sh --sanitize      AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --fuzz SECONDS  clang + libFuzzer build in build-fuzz/; runs each fuzz target that long
#   ./test.sh --bench         normal build; times reads and writes against the 9600 baud line:
#                             the engine alone, then the programs (bench/transfer)
#   ./test.sh --soak N        normal build; N random fault schedules on the engine, then a few
#                             dozen writes of rq7700-cli to rq7700-sim --pace with random faults
#   ./test.sh --lint          no build; formatting (.clang-format) and include layering (scripts/lint.sh)
#   ./test.sh --screens       normal build; the screen tour on Xvfb, screenshots in build/screens/
#   ./test.sh --windows       the Qt-free core and its tests cross-built for Windows (mingw-w64)
#                             in build-windows/, the tests run under Wine
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

mode=normal
fuzz_seconds=0
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) mode=sanitize ;;
        --fuzz)
            mode=fuzz
            fuzz_seconds="${2:-}"
            if ! [[ "$fuzz_seconds" =~ ^[0-9]+$ ]] || [ "$fuzz_seconds" -lt 1 ]; then
                echo "--fuzz needs a number of seconds" >&2; exit 2
            fi
            shift ;;
        --soak)
            mode=soak
            soak_count="${2:-}"
            if ! [[ "$soak_count" =~ ^[0-9]+$ ]] || [ "$soak_count" -lt 1 ]; then
                echo "--soak needs a number of schedules" >&2; exit 2
            fi
            shift ;;
        --bench) mode=bench ;;
        --lint) mode=lint ;;
        --screens) mode=screens ;;
        --windows) mode=windows ;;
        -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done

[ "$mode" = lint ] && exec scripts/lint.sh
if [ "$mode" = windows ]; then
    rq_ensure_packages cmake ninja-build ccache libgtest-dev g++-mingw-w64-x86-64-posix wine wine64
    rq_configure build-windows -DRQ_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake"
    cmake --build build-windows -j "${RQ_JOBS:-2}" >&2
    # A Wine prefix of the build's own, made once; no Wine messages between the tests'.
    export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all
    [ -d "$WINEPREFIX" ] || wineboot --init >/dev/null 2>&1 || true
    exec ctest --test-dir build-windows --output-on-failure -j 1 --timeout 900
fi

rq_ensure_packages "${RQ_PACKAGES[@]}" "${RQ_X_PACKAGES[@]}"
# Number reading is tested in a locale that writes a comma for the decimal point.
rq_ensure_locale de_DE.UTF-8
export QT_QPA_PLATFORM=offscreen

case "$mode" in
    normal)
        rq_build build
        dir=build ;;
    sanitize)
        rq_build build-asan -DRQ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
        export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        dir=build-asan ;;
    screens)
        rq_ensure_packages "${RQ_TOUR_PACKAGES[@]}"
        rq_build build
        unset QT_QPA_PLATFORM
        exec tests/x/tour.sh build build/screens ;;
    soak)
        rq_build_targets build soak_link
        rq_build_targets build rq7700-cli
        rq_build_targets build rq7700-sim
        build/bin/soak_link "$soak_count"
        exec bash tests/reliability/cli_soak.sh build ;;
    bench)
        # The engine alone on a simulated line, then the programs on pseudo-terminals.
        rq_configure build
        cmake --build build -j "${RQ_JOBS:-2}" --target bench_transfer rq7700 rq7700-cli rq7700-sim \
            bench_replay_client >&2
        build/bin/bench_transfer
        exec bench/transfer build/bin ;;
    fuzz)
        rq_ensure_packages "${RQ_FUZZ_PACKAGES[@]}"
        rq_build_targets build-fuzz fuzz_all -DRQ_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++-14
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        failed=()
        for seeds in fuzz/corpus/*/; do
            t=$(basename "$seeds")
            # New inputs go to build-fuzz/, never into the committed seeds.
            mkdir -p "build-fuzz/corpus/$t" build-fuzz/findings
            rm -f "build-fuzz/findings/$t-"*
            max_len=4096
            [ "$t" = datafile ] && max_len=19000
            echo "== fuzz_$t for ${fuzz_seconds}s" >&2
            if ! "build-fuzz/bin/fuzz_$t" -max_total_time="$fuzz_seconds" -max_len="$max_len" -timeout=20 \
                    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" \
                    "build-fuzz/corpus/$t" "$seeds" >"build-fuzz/fuzz_$t.log" 2>&1; then
                failed+=("$t")
                tail -40 "build-fuzz/fuzz_$t.log" >&2
                # The input as hex, so a finding in a CI log can be replayed (xxd -r -p).
                for f in "build-fuzz/findings/$t-"*; do
                    [ -f "$f" ] || continue
                    echo "input $f ($(stat -c %s "$f") bytes) as hex:" >&2
                    od -An -v -tx1 "$f" | tr -d ' \n' >&2
                    echo >&2
                done
            fi
            grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ *DONE)' \
                "build-fuzz/fuzz_$t.log" >&2 || true
        done
        if [ ${#failed[@]} -gt 0 ]; then
            echo "fuzzing found problems in: ${failed[*]} (inputs in build-fuzz/findings/)" >&2
            exit 1
        fi
        echo "no findings" >&2
        exit 0 ;;
esac

ctest --test-dir "$dir" --output-on-failure -j "${RQ_JOBS:-2}" --timeout 600
