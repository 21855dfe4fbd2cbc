# Shell functions for command-line tests that need no radio. Sourced, not run.
#   run ARGS...            rq7700-cli ARGS with a time limit; stdout in $OUT, stderr in
#                          $ERR, exit status in $RC (never fails by itself)
#   expect_rc 0|nonzero|N WHAT
#   expect_out TEXT WHAT / expect_err TEXT WHAT    fixed-text search
#   hex_at FILE OFFSET LENGTH                      bytes as "4b 4d 34 31"
set -u
: "${RQ_CLI:?RQ_CLI must name rq7700-cli}"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rqcli.XXXXXX")
OUT="$WORK/stdout"
ERR="$WORK/stderr"
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

run() {
    RC=0
    timeout "${CLI_TIMEOUT:-30}" "$RQ_CLI" "$@" >"$OUT" 2>"$ERR" </dev/null || RC=$?
    [ "$RC" -ne 124 ] || fail "rq7700-cli $* did not end in time"
}

expect_rc() {
    case "$1" in
        nonzero) [ "$RC" -ne 0 ] || fail "$2: exit status 0" ;;
        *) [ "$RC" -eq "$1" ] || { cat "$ERR" >&2; fail "$2: exit status $RC, expected $1"; } ;;
    esac
}

expect_out() { grep -qF -- "$1" "$OUT" || { cat "$OUT" >&2; fail "$2: no '$1' on stdout"; }; }
expect_err() { grep -qF -- "$1" "$ERR" || { cat "$ERR" >&2; fail "$2: no '$1' on stderr"; }; }

hex_at() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
