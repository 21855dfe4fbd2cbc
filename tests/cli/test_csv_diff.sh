#!/usr/bin/env bash
# export-csv, import-csv and diff on data files.
source "$(dirname "$0")/cli_helpers.bash"

ROOT="$WORK/root"
mkdir -p "$ROOT"

run new "$WORK/a.dat"
expect_rc 0 "new"

# --- export: our header, CRLF, one row per channel ---
run export-csv "$WORK/a.dat" "$WORK/a.csv" --root "$ROOT"
expect_rc 0 "export-csv"
head -c 9 "$WORK/a.csv" | grep -q '^Location,' || fail "export-csv: header"
[ "$(grep -c $'\r$' "$WORK/a.csv")" -eq 7 ] || fail "export-csv: not 7 CRLF lines"
grep -q '^61,,28\.145000,,0\.000000,' "$WORK/a.csv" || { cat "$WORK/a.csv" >&2; fail "export-csv: group B channel 1 as location 61"; }

# --- a file in the other tools' style: BOM, comment, own column order, quoted cells ---
printf '\xef\xbb\xbf# written by hand\r\nLocation,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq\r\n' >"$WORK/in.csv"
printf '1,"Net, 10m",28.400000,-,0.100000,Tone,100.0,88.5\r\n' >>"$WORK/in.csv"
printf '65,,"29.600000",split,28.100000,TSQL,88.5,123.0\r\n' >>"$WORK/in.csv"
cp "$WORK/a.dat" "$WORK/b.dat"
run import-csv "$WORK/in.csv" "$WORK/b.dat" --root "$ROOT"
expect_rc 0 "import-csv"
expect_out "2 channels imported" "import-csv"

# --- diff shows exactly what the import changed ---
run diff "$WORK/a.dat" "$WORK/b.dat" --root "$ROOT"
expect_rc 1 "diff of different files"
expect_out "Group A channel 1 RX: 28.015000 -> 28.400000" "diff"
expect_out "Group A channel 1 TX: 28.015000 -> 28.300000" "diff"
expect_out "Group A channel 1 Encode: Off -> 100.0" "diff"
expect_out "Group B channel 1: removed (RX 28.145000, TX 28.145000)" "diff"
expect_out "Group B channel 5: added (RX 29.600000, TX 28.100000)" "diff"
grep -q "Group C" "$OUT" && fail "diff: group C has no rows in the file and must be kept"
run diff "$WORK/a.dat" "$WORK/a.dat" --root "$ROOT"
expect_rc 0 "diff of equal files"
[ ! -s "$OUT" ] || fail "diff of equal files printed something"

# --- round trip: export of b imported into a gives b's channels ---
run export-csv "$WORK/b.dat" "$WORK/b.csv" --root "$ROOT"
expect_rc 0 "export-csv b"
run import-csv "$WORK/b.csv" "$WORK/a.dat" --out "$WORK/c.dat" --root "$ROOT"
expect_rc 0 "import-csv --out"
run diff "$WORK/b.dat" "$WORK/c.dat" --root "$ROOT"
expect_rc 0 "round trip"

# --- a bad file: every error with line and column, the data file untouched ---
printf 'Location,Frequency,Tone,rToneFreq\n1,31.0,,\n2,28.5,Tone,88.6\n' >"$WORK/bad.csv"
cp "$WORK/b.dat" "$WORK/before.dat"
run import-csv "$WORK/bad.csv" "$WORK/b.dat" --root "$ROOT"
expect_rc 1 "import-csv of a bad file"
expect_err "bad.csv: line 2, column 2 (Frequency): 31.000000 MHz is outside the band" "bad file"
expect_err "bad.csv: line 3, column 4 (rToneFreq): \"88.6\" is not a CTCSS tone of the radio" "bad file"
cmp -s "$WORK/b.dat" "$WORK/before.dat" || fail "a refused import changed the data file"

# --- usage and unreadable inputs ---
run diff "$WORK/a.dat" --root "$ROOT"
expect_rc 2 "diff with one file"
run diff "$WORK/a.dat" "$WORK/missing.dat" --root "$ROOT"
expect_rc 2 "diff with a missing file"
run import-csv "$WORK/missing.csv" "$WORK/b.dat" --root "$ROOT"
expect_rc 1 "import-csv of a missing file"
exit 0
