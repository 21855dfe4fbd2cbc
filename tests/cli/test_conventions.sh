#!/usr/bin/env bash
# What every Linux user expects of the three programs' command lines: --version, usage
# errors on stderr with status 2 and nothing on stdout, help without a display, and
# errors that name the file they are about.
source "$(dirname "$0")/cli_helpers.bash"

bin=$(dirname "$RQ_CLI")
programs=(rq7700-cli)
[ -n "${RQ_SIM:-}" ] && programs+=(rq7700-sim)
[ -x "$bin/rq7700" ] && programs+=(rq7700)

# Run without a display at all: nothing here may need one.
bare() {
    RC=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
        timeout 30 "$@" >"$OUT" 2>"$ERR" </dev/null || RC=$?
    [ "$RC" -ne 124 ] || fail "$* did not end in time"
}
mkdir -p "$WORK/home"

for p in "${programs[@]}"; do
    exe=$bin/$p
    [ "$p" = rq7700-sim ] && exe=$RQ_SIM
    bare "$exe" --version
    expect_rc 0 "$p --version"
    [ "$(cat "$OUT")" = "$p 1.0.0" ] || fail "$p --version printed '$(cat "$OUT")'"

    bare "$exe" --help
    expect_rc 0 "$p --help"
    [ -s "$OUT" ] || fail "$p --help printed nothing on stdout"

    bare "$exe" --no-such-option
    expect_rc 2 "$p --no-such-option"
    [ ! -s "$OUT" ] || fail "$p --no-such-option wrote on stdout"
    expect_err "no-such-option" "$p --no-such-option"
    [ "$(wc -l <"$ERR")" -le 3 ] || fail "$p --no-such-option: more than a short hint on stderr"
done

# Unknown commands and a command's own usage errors.
for args in "frobnicate" "" "info" "import-csv a.csv" "export-csv x.dat --bogus"; do
    # shellcheck disable=SC2086
    run $args
    expect_rc 2 "rq7700-cli $args"
    [ ! -s "$OUT" ] || fail "rq7700-cli $args wrote on stdout"
    [ -s "$ERR" ] || fail "rq7700-cli $args: no hint on stderr"
done

# The simulator's old spelling for the radio's version tag gets a clear word.
if [ -n "${RQ_SIM:-}" ]; then
    bare "$RQ_SIM" --version Z800
    expect_rc 2 "rq7700-sim --version Z800"
    expect_err "--radio-version" "rq7700-sim --version Z800"
fi

# A file that cannot be read or written is named, with the system's reason.
run info "$WORK/nowhere/x.dat"
expect_rc 1 "info of a missing file"
expect_err "file error." "info of a missing file"
expect_err "$WORK/nowhere/x.dat: No such file or directory" "info of a missing file"
run new "$WORK/nowhere/x.dat"
expect_rc 1 "new into a missing folder"
expect_err "$WORK/nowhere/x.dat: No such file or directory" "new into a missing folder"
run new "$WORK/x.dat"
expect_rc 0 "new"
run export-csv "$WORK/x.dat" "$WORK"
expect_rc 1 "export-csv onto a folder"
expect_err "$WORK: Is a directory" "export-csv onto a folder"
exit 0
