# Shared by the transfer tests: starts rq7700-sim on a pseudo-terminal, runs rq7700-cli
# with a time limit, and cleans up whatever it started. Sourced, not run on its own.
set -u

: "${RQ_CLI:?RQ_CLI must name rq7700-cli}"
: "${RQ_SIM:?RQ_SIM must name rq7700-sim}"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rqlink.XXXXXX")
SIM_PIDS=()
# The built-in simulated radio of these tests lives here, never in the user's folder.
export RQ7700_SIM_MEMORY="$WORK/builtin-sim.bin"
# No settings file of the developer's may leak in.
ROOT="$WORK/root"
mkdir -p "$ROOT"

cleanup() {
    local rc=$? pid
    for pid in "${SIM_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${SIM_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    # Kept after a failure, with the simulators' frame logs, for a look.
    [ "$rc" -ne 0 ] || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_sim NAME [rq7700-sim options...]: a simulated radio reachable as $WORK/NAME
# (also in SIM_DEV), its frames logged to $WORK/NAME.err. Sets SIM_PID. Gives up after
# 5 s if the device never appears. The radio ends itself after SIM_TIMEOUT seconds
# (default 110), so that a test that dies leaves nothing running.
start_sim() {
    local name=$1
    shift
    SIM_DEV="$WORK/$name"
    timeout "${SIM_TIMEOUT:-110}" "$RQ_SIM" --link "$SIM_DEV" --log "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    SIM_PID=$!
    SIM_PIDS+=("$SIM_PID")
    local i
    for i in $(seq 50); do
        [ -s "$WORK/$name.out" ] && [ -L "$WORK/$name" ] && return 0
        sleep 0.1
    done
    cat "$WORK/$name.err" >&2
    fail "rq7700-sim did not start ($name)"
}

# cli ARGS...: rq7700-cli with a time limit; stdout in $WORK/out, stderr in $WORK/err,
# the exit status in RC. Never fails by itself.
cli() {
    RC=0
    timeout "${CLI_TIMEOUT:-60}" "$RQ_CLI" "$@" --root "$ROOT" >"$WORK/out" 2>"$WORK/err" </dev/null || RC=$?
    [ "$RC" -ne 124 ] || fail "rq7700-cli $1 did not end in time"
}

expect_rc() {  # expect_rc 0|nonzero WHAT
    if [ "$1" = 0 ]; then
        [ "$RC" -eq 0 ] || { cat "$WORK/err" >&2; fail "$2: exit status $RC"; }
    else
        [ "$RC" -ne 0 ] || { cat "$WORK/err" >&2; fail "$2: succeeded"; }
    fi
}

expect_text() {  # expect_text FILE(out|err) TEXT WHAT
    grep -qF -- "$2" "$WORK/$1" || { echo "--- $1:" >&2; cat "$WORK/$1" >&2; fail "$3: no '$2'"; }
}

# Channels of a data file as the command line shows them (for comparing two files).
channels_of() {
    timeout 30 "$RQ_CLI" channels "$1" --group "$2"
}
