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
head -1 "$WORK/a.csv" | grep -q 'Power' && fail "export-csv: a Power column (empty cells make other tools refuse the file)"
run export-csv "$WORK/a.dat" - --root "$ROOT"
expect_rc 0 "export-csv to standard output"
cmp -s "$OUT" "$WORK/a.csv" || fail "export-csv -: not the same text as the file"
grep -q '^61,,28\.145000,,0\.000000,' "$WORK/a.csv" || { cat "$WORK/a.csv" >&2; fail "export-csv: group B channel 1 as location 61"; }

# --- a file in the other tools' style: BOM, comment, own column order, quoted cells ---
printf '\xef\xbb\xbf# written by hand\r\nLocation,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq\r\n' >"$WORK/in.csv"
printf '1,"Net, 10m",28.400000,-,0.100000,Tone,100.0,88.5\r\n' >>"$WORK/in.csv"
printf '65,,"29.600000",split,28.100000,TSQL,88.5,123.0\r\n' >>"$WORK/in.csv"
cp "$WORK/a.dat" "$WORK/b.dat"
run import-csv "$WORK/in.csv" "$WORK/b.dat" --root "$ROOT"
expect_rc 0 "import-csv"
expect_out "2 channels imported (1 new, 1 replaced: A1); names are not kept by the radio." "import-csv"

# --- diff shows exactly what the import changed ---
run diff "$WORK/a.dat" "$WORK/b.dat" --root "$ROOT"
expect_rc 1 "diff of different files"
expect_out "Group A channel 1 RX: 28.015000 -> 28.400000" "diff"
expect_out "Group A channel 1 TX: 28.015000 -> 28.300000" "diff"
expect_out "Group A channel 1 Encode: Off -> 100.0" "diff"
expect_out "Group B channel 5: added (RX 29.600000, TX 28.100000)" "diff"
grep -q "Group C\|Group B channel 1" "$OUT" && fail "diff: channels the file does not name must be kept"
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

# --- import modes: whole groups, placing a list numbered for another radio, standard input ---
printf 'Location,Frequency\r\n0,28.1\r\n1,28.2\r\n2,28.3\r\n' >"$WORK/zero.csv"
run import-csv "$WORK/zero.csv" "$WORK/b.dat" --root "$ROOT"
expect_rc 1 "Location 0 without --at"
expect_err "--at A1" "Location 0 without --at"
cmp -s "$WORK/b.dat" "$WORK/before.dat" || fail "a refused import changed the data file"
RC=0
timeout 30 "$RQ_CLI" import-csv - "$WORK/b.dat" --at A60 --out "$WORK/at.dat" --root "$ROOT" \
    <"$WORK/zero.csv" >"$OUT" 2>"$ERR" || RC=$?
expect_rc 0 "import-csv --at A60 from standard input"
expect_out "3 channels imported (2 new, 1 replaced: B1)." "--at A60"
run diff "$WORK/b.dat" "$WORK/at.dat" --root "$ROOT"
expect_out "Group A channel 60: added (RX 28.100000, TX 28.100000)" "--at A60"
expect_out "Group B channel 1 RX: 28.145000 -> 28.200000" "--at A60"
expect_out "Group B channel 2: added (RX 28.300000, TX 28.300000)" "--at A60"
run import-csv "$WORK/zero.csv" "$WORK/b.dat" --at F59 --root "$ROOT"
expect_rc 1 "--at F59 with three rows"
expect_err "the file has 1 row more than the channels from F59 to F60 can take" "--at F59"
cmp -s "$WORK/b.dat" "$WORK/before.dat" || fail "a file that does not fit changed the data file"
# A list without channel numbers: refused with the way to take it, taken with --at.
printf 'Name,Frequency\r\nNet,28.1\r\n' >"$WORK/nonumbers.csv"
run import-csv "$WORK/nonumbers.csv" "$WORK/b.dat" --root "$ROOT"
expect_rc 1 "a list without Location"
expect_err "--at A1 places the rows in file order" "a list without Location"
run import-csv "$WORK/nonumbers.csv" "$WORK/b.dat" --at C9 --out "$WORK/c9.dat" --root "$ROOT"
expect_rc 0 "a list without Location, --at C9"
run import-csv "$WORK/zero.csv" "$WORK/b.dat" --at G1 --root "$ROOT"
expect_rc 2 "--at G1"

printf 'Location,Frequency\r\n2,28.2\r\n' >"$WORK/one.csv"
run import-csv "$WORK/one.csv" "$WORK/b.dat" --replace-groups --out "$WORK/r.dat" --root "$ROOT"
expect_rc 0 "--replace-groups"
expect_out "1 channel imported (1 new; 1 removed: A1)." "--replace-groups"
run diff "$WORK/b.dat" "$WORK/r.dat" --root "$ROOT"
expect_out "Group A channel 1: removed" "--replace-groups"
grep -q "Group B" "$OUT" && fail "--replace-groups touched a group without rows"

# --- a list that mixes bands: refused whole by default, taken in part with --skip-unfit ---
printf 'Location,Name,Frequency,Mode\n1,E1,7.240,LSB\n2,E2,28.400,USB\n3,E3,14.300,USB\n4,E4,29.600,FM\n' >"$WORK/mixed.csv"
run import-csv "$WORK/mixed.csv" "$WORK/b.dat" --root "$ROOT"
expect_rc 1 "a mixed-band list without --skip-unfit"
expect_err "2 rows could be stored: --skip-unfit imports them" "a mixed-band list"
cmp -s "$WORK/b.dat" "$WORK/before.dat" || fail "a refused mixed-band list changed the data file"
run import-csv "$WORK/mixed.csv" "$WORK/b.dat" --skip-unfit --out "$WORK/m.dat" --root "$ROOT"
expect_rc 4 "--skip-unfit with rows left out"
expect_out "2 channels imported (2 new); 2 rows left out;" "--skip-unfit"
expect_err "mixed.csv: left out: line 2, column 3 (Frequency): 7.240000 MHz is outside the band" "--skip-unfit"
expect_err "mixed.csv: left out: line 4, column 3 (Frequency): 14.300000 MHz" "--skip-unfit"
run diff "$WORK/b.dat" "$WORK/m.dat" --root "$ROOT"
expect_out "Group A channel 4: added (RX 29.600000, TX 29.600000)" "--skip-unfit"
run import-csv "$WORK/one.csv" "$WORK/b.dat" --skip-unfit --out "$WORK/w.dat" --root "$ROOT"
expect_rc 0 "--skip-unfit with every row fitting"
printf 'Location,Frequency\n1,7.1\n2,14.2\n' >"$WORK/hf.csv"
printf 'Location,Frequency\n1,7.1\n2,28.2\n' >"$WORK/one-fits.csv"
run import-csv "$WORK/one-fits.csv" "$WORK/b.dat" --root "$ROOT"
expect_err "1 row could be stored: --skip-unfit imports it" "a list with one row that fits"
run import-csv "$WORK/hf.csv" "$WORK/b.dat" --skip-unfit --root "$ROOT"
expect_rc 1 "--skip-unfit with no row that fits"
expect_err "nothing was imported" "--skip-unfit with no row that fits"
cmp -s "$WORK/b.dat" "$WORK/before.dat" || fail "a list with no usable row changed the data file"
# Rows without a header, as copied from another program's list; a finer frequency rounded.
printf '5,,28.012345,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\n' >"$WORK/nohead.csv"
run import-csv "$WORK/nohead.csv" "$WORK/b.dat" --out "$WORK/n.dat" --root "$ROOT"
expect_rc 0 "rows without a header"
expect_out "1 row rounded to the radio's 10 Hz steps; the rows had no header line" "rows without a header"
run diff "$WORK/b.dat" "$WORK/n.dat" --root "$ROOT"
expect_out "28.012350" "a finer frequency is rounded, not cut"

# --- usage and unreadable inputs ---
run diff "$WORK/a.dat" --root "$ROOT"
expect_rc 2 "diff with one file"
run diff "$WORK/a.dat" "$WORK/missing.dat" --root "$ROOT"
expect_rc 2 "diff with a missing file"
run import-csv "$WORK/missing.csv" "$WORK/b.dat" --root "$ROOT"
expect_rc 1 "import-csv of a missing file"
expect_err "$WORK/missing.csv: No such file or directory" "import-csv of a missing file"
exit 0
