#!/usr/bin/env bash
# The file rows of the fault matrix through rq7700-cli and rq7700-sim on a
# pseudo-terminal: a data file that is not one is refused before the port is opened,
# so the radio's memory stays as it was; a read whose file cannot be saved ends with
# status 1, says "file error." and leaves whatever file was there whole.
# Needs RQ_CLI and RQ_SIM (set by ctest).
set -u
WORK=$(mktemp -d "${TMPDIR:-/tmp}/rq-cli-faults.XXXXXX")
SIM_PID=
cleanup() {
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null
    chmod -R u+w "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/err" ] && sed 's/^/  stderr: /' "$WORK/err" >&2; exit 1; }
ROOT="$WORK/root"
mkdir -p "$ROOT/language"

cli() {  # status in RC, output in $WORK/out and $WORK/err
    RC=0
    timeout 60 "$RQ_CLI" "$@" --root "$ROOT" >"$WORK/out" 2>"$WORK/err" </dev/null || RC=$?
    [ "$RC" -ne 124 ] || fail "rq7700-cli $1 did not end in time"
}

"$RQ_SIM" --link "$WORK/radio" --memory "$WORK/memory.bin" >"$WORK/sim.out" 2>"$WORK/sim.err" &
SIM_PID=$!
for _ in $(seq 50); do [ -L "$WORK/radio" ] && [ -s "$WORK/memory.bin" ] && break; sleep 0.1; done
[ -L "$WORK/radio" ] || fail "rq7700-sim did not start"
memory_before=$(cksum <"$WORK/memory.bin")

cli new "$WORK/good.dat"
[ "$RC" -eq 0 ] || fail "new"
size=$(stat -c %s "$WORK/good.dat")
[ "$size" -eq 18863 ] || fail "new wrote $size bytes"

# --- writes from files that are not data files: status 1, message, radio untouched ---
head -c 18862 "$WORK/good.dat" >"$WORK/short.dat"
{ cat "$WORK/good.dat"; printf 'x'; } >"$WORK/long.dat"
{ printf 'V70 '; tail -c +5 "$WORK/good.dat"; } >"$WORK/tag.dat"
{ printf 'V100'; tail -c +5 "$WORK/good.dat"; } >"$WORK/other.dat"
: >"$WORK/empty.dat"
mkdir "$WORK/folder.dat"
while read -r file message; do
    path="$WORK/$file"
    [ -e "$path" ] && sum=$(cksum <"$path" 2>/dev/null || true)
    cli write --port "$WORK/radio" "$path" --yes
    [ "$RC" -eq 1 ] || fail "write of $file: status $RC, expected 1"
    grep -qF "$message" "$WORK/err" || fail "write of $file: no \"$message\""
    [ "$(cksum <"$WORK/memory.bin")" = "$memory_before" ] || fail "write of $file changed the radio"
    if [ -f "$path" ]; then
        [ "$(cksum <"$path")" = "$sum" ] || fail "write of $file changed the file"
    fi
done <<'ROWS'
short.dat is too short to be a data file
long.dat is not a data file: it is
tag.dat Unknown version Of DataFile!
empty.dat Unknown version Of DataFile!
other.dat incompatible version.
missing.dat file error.
folder.dat file error.
ROWS

# --- a read whose file cannot be saved: status 1, "file error.", old file whole ---
cp "$WORK/good.dat" "$WORK/keep.dat"
sum=$(cksum <"$WORK/keep.dat")
# The size limit makes the save fail as on a full disk.
( ulimit -f 8; trap '' XFSZ; cli read --port "$WORK/radio" --out "$WORK/keep.dat" --yes; echo "$RC" >"$WORK/rc" )
[ "$(cat "$WORK/rc")" -eq 1 ] || fail "read onto a full disk: status $(cat "$WORK/rc"), expected 1"
grep -qF "file error." "$WORK/err" || fail "read onto a full disk: no \"file error.\""
[ "$(cksum <"$WORK/keep.dat")" = "$sum" ] || fail "read onto a full disk damaged the old file"
[ "$(ls -A "$WORK" | grep -c '^\.keep\.dat')" -eq 0 ] || fail "read onto a full disk left a temporary file"

if [ "$(id -u)" -eq 0 ]; then
    target=/proc/rq-read.dat  # the superuser can write into any folder but this one
else
    mkdir "$WORK/ro" && chmod 555 "$WORK/ro"
    target="$WORK/ro/r.dat"
fi
cli read --port "$WORK/radio" --out "$target" --yes
[ "$RC" -eq 1 ] || fail "read into a read-only folder: status $RC, expected 1"
grep -qF "file error." "$WORK/err" || fail "read into a read-only folder: no \"file error.\""
[ ! -e "$target" ] || fail "read into a read-only folder wrote a file"

# --- after all that the line still works: nothing was left open ---
cli read --port "$WORK/radio" --out "$WORK/after.dat" --yes
[ "$RC" -eq 0 ] || fail "read after the faults: status $RC"
[ "$(stat -c %s "$WORK/after.dat")" -eq 18863 ] || fail "read after the faults: wrong size"
echo "cli file faults: all rows passed"
