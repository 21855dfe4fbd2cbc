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
# A data file the commands refuse, or cannot find, is named with the reason.
printf 'V123 some notes\n' >"$WORK/notes.dat"
for args in "write --port sim $WORK/nonexist.dat --yes" "info $WORK/nonexist.dat"; do
    # shellcheck disable=SC2086
    run $args
    expect_rc 1 "rq7700-cli $args"
    expect_err "$WORK/nonexist.dat: No such file or directory" "rq7700-cli $args"
done
for args in "info $WORK/notes.dat" "write --port sim --yes $WORK/notes.dat"; do
    # shellcheck disable=SC2086
    run $args
    expect_rc 1 "rq7700-cli $args"
    expect_err "$WORK/notes.dat" "rq7700-cli $args names the file"
done

# Every command's help ends with every status it can return; `help CMD` is the same text.
run --help
commands=$(sed -n '/^commands:/,/^$/p' "$OUT" | awk 'NF > 1 { print $1 }')
[ "$(wc -w <<<"$commands")" -ge 12 ] || fail "the command list is short: $commands"
for cmd in $commands; do
    run "$cmd" --help
    expect_rc 0 "$cmd --help"
    expect_out "Exit status:" "$cmd --help"
    expect_out "  2    a usage error" "$cmd --help"
    cp "$OUT" "$WORK/help1"
    run help "$cmd"
    expect_rc 0 "help $cmd"
    cmp -s "$OUT" "$WORK/help1" || fail "help $cmd differs from $cmd --help"
done
for cmd in read write restore; do
    run "$cmd" --help
    expect_out "  3    the question needed an answer and there was no terminal" "$cmd --help"
    expect_out "  130  stopped by Ctrl-C" "$cmd --help"
done
run help no-such-command
expect_rc 2 "help of an unknown command"
# ...and status 3 is what a question without a terminal gives.
run new "$WORK/w.dat"
run write --port sim "$WORK/w.dat"
expect_rc 3 "write without --yes and without a terminal"
expect_err "no terminal to answer this; add --yes" "write without a terminal"
run write --port sim "$WORK/w.dat" --lang zh
expect_err "没有终端可回答此问题" "write without a terminal, in Chinese"
run read --out "$WORK/r.dat" --root "$WORK/home" --lang zh
expect_rc 1 "read without a port"
expect_err "未选择端口" "read without a port, in Chinese"

# `--` ends the options; "-" is standard output for data files too.
cp "$WORK/w.dat" "$WORK/-x.dat"
(cd "$WORK" && "$RQ_CLI" info -- -x.dat >"$OUT" 2>"$ERR") || { cat "$ERR" >&2; fail "info -- -x.dat"; }
expect_out "Model:" "info -- -x.dat"
(cd "$WORK" && "$RQ_CLI" new -- --help >"$OUT" 2>"$ERR") || { cat "$ERR" >&2; fail "new -- --help"; }
[ -f "$WORK/--help" ] || fail "new -- --help did not write the file --help"
"$RQ_CLI" new - >"$WORK/stdout.dat" 2>"$ERR" || fail "new -"
[ "$(stat -c %s "$WORK/stdout.dat")" -eq 18863 ] || fail "new -: not a data file on standard output"
[ ! -e ./- ] && [ ! -e "$WORK/-" ] || fail "new - created a file named -"
"$RQ_CLI" read --port sim --yes --out - >"$WORK/read.dat" 2>"$ERR" || { cat "$ERR" >&2; fail "read --out -"; }
[ "$(stat -c %s "$WORK/read.dat")" -eq 18863 ] || fail "read --out -: not a data file on standard output"
grep -qF "Read Data Completed." "$ERR" || { cat "$ERR" >&2; fail "read --out -: the result is not on stderr"; }
run info "$WORK/read.dat"
expect_rc 0 "info of what read --out - wrote"
# A data file through a pipe, as a script hands one over.
"$RQ_CLI" info /dev/stdin <<<"" >/dev/null 2>&1 && fail "info of an empty pipe succeeded"
cat "$WORK/w.dat" | "$RQ_CLI" info /dev/stdin >"$OUT" 2>"$ERR" || { cat "$ERR" >&2; fail "info /dev/stdin from a pipe"; }
expect_out "Model:" "info /dev/stdin from a pipe"
# Standard input that cannot be read is a file error, not an empty list.
RC=0
timeout 30 "$RQ_CLI" import-csv - "$WORK/w.dat" <"$WORK" >"$OUT" 2>"$ERR" || RC=$?
expect_rc 1 "import-csv - from a folder"
expect_err "-: Is a directory" "import-csv - from a folder"
# /dev/stdout names standard output as "-" does: on a pipe it is written into, and the
# messages keep off it.
printf 'Location,Frequency\n1,28.4\n' >"$WORK/one.csv"
for args in "import-csv $WORK/one.csv $WORK/w.dat --out /dev/stdout" "read --port sim --yes --out /dev/stdout" \
    "new /dev/stdout"; do
    # shellcheck disable=SC2086
    "$RQ_CLI" $args 2>"$ERR" | cat >"$WORK/piped.dat" || { cat "$ERR" >&2; fail "$args"; }
    [ "$(stat -c %s "$WORK/piped.dat")" -eq 18863 ] || fail "$args: not a data file alone on the pipe"
done
"$RQ_CLI" export-csv "$WORK/w.dat" /dev/stdout 2>"$ERR" | cat >"$WORK/piped.csv" || fail "export-csv /dev/stdout"
grep -q '^Location,' "$WORK/piped.csv" || fail "export-csv /dev/stdout: no CSV on the pipe"
if command -v script >/dev/null; then
    # On a terminal the data file would only garble the screen.
    script -qec "$RQ_CLI new -" /dev/null >"$WORK/tty.out" 2>&1 || true
    grep -qF "not for a terminal" "$WORK/tty.out" || { cat "$WORK/tty.out" >&2; fail "new - on a terminal"; }
fi

# A backup folder that is not there is an error, not an empty list.
run restore --list "$WORK/nonexistent"
expect_rc 1 "restore --list of a missing folder"
expect_err "$WORK/nonexistent: No such file or directory" "restore --list of a missing folder"

# Output files that are not regular files are written into, not replaced by a file.
mkfifo "$WORK/pipe"
cat "$WORK/pipe" >"$WORK/from-pipe" &
reader=$!
run export-csv "$WORK/w.dat" "$WORK/pipe"
wait "$reader"
expect_rc 0 "export-csv into a named pipe"
[ -p "$WORK/pipe" ] || fail "export-csv replaced the named pipe by a file"
grep -q '^Location,' "$WORK/from-pipe" || fail "export-csv: the pipe's reader got no CSV"
cat "$WORK/pipe" >"$WORK/from-pipe" &
reader=$!
run new "$WORK/pipe"
wait "$reader"
expect_rc 0 "new into a named pipe"
[ "$(stat -c %s "$WORK/from-pipe")" -eq 18863 ] || fail "new: the pipe's reader got no data file"
if [ -c /dev/full ]; then
    for args in "export-csv $WORK/w.dat /dev/full" "new /dev/full"; do
        # shellcheck disable=SC2086
        run $args
        expect_rc 1 "$args"
        expect_err "/dev/full: No space left on device" "$args"
        [ -c /dev/full ] || fail "$args replaced /dev/full"
    done
fi
# Output on stdout that cannot be written fails the command: a script must not take
# nothing for a list. diff keeps 1 for "the files differ", so its trouble is 2.
if [ -c /dev/full ]; then
    printf 'Location,Frequency\n1,28.4\n' | "$RQ_CLI" import-csv - "$WORK/w.dat" --out "$WORK/d.dat" >/dev/null \
        || fail "import-csv for a file that differs"
    for args in "channels:$WORK/w.dat:1" "info:$WORK/w.dat:1" "export-csv:$WORK/w.dat -:1" \
        "diff:$WORK/w.dat $WORK/d.dat:2" "--help::1"; do
        IFS=: read -r cmd files want <<<"$args"
        RC=0
        # shellcheck disable=SC2086
        timeout 30 "$RQ_CLI" $cmd $files >/dev/full 2>"$ERR" || RC=$?
        expect_rc "$want" "$cmd $files >/dev/full"
        expect_err "No space left on device" "$cmd $files >/dev/full"
    done
fi

# No toolkit warning reaches the terminal, whatever the session lacks.
RC=0
env -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY "$RQ_CLI" print "$WORK/w.dat" --pdf "$WORK/w.pdf" \
    >"$OUT" 2>"$ERR" || RC=$?
expect_rc 0 "print without XDG_RUNTIME_DIR"
[ ! -s "$ERR" ] || { cat "$ERR" >&2; fail "print wrote on stderr"; }
exit 0
