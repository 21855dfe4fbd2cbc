#!/usr/bin/env bash
# print: the report of a data file as a PDF, read back as text.
source "$(dirname "$0")/cli_helpers.bash"
command -v pdftotext >/dev/null || fail "pdftotext (poppler-utils) is needed to read the PDF back"

ROOT="$WORK/root"
mkdir -p "$ROOT"
# Leading blanks are dropped: how far pdftotext indents a column depends on the rest of
# the page (the data file's path is printed too), not on the report.
pdf_text() { pdftotext -layout "$1" - 2>/dev/null | sed 's/ﬀ/ff/g; s/ﬁ/fi/g; s/^ *//'; }

run new "$WORK/x.dat"
expect_rc 0 "new"
# Give group B a second channel with tones so the table shows more than the defaults.
printf 'Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq\n61,28.145,,0,,88.5,88.5\n70,29.600000,-,0.1,TSQL,88.5,123.0\n' >"$WORK/b.csv"
run import-csv "$WORK/b.csv" "$WORK/x.dat" --root "$ROOT"
expect_rc 0 "import-csv"

# --- everything ---
run print "$WORK/x.dat" --pdf "$WORK/all.pdf" --root "$ROOT"
expect_rc 0 "print"
[ "$(head -c 5 "$WORK/all.pdf")" = "%PDF-" ] || fail "print: not a PDF"
text=$(pdf_text "$WORK/all.pdf")
check() { grep -qE -- "$1" <<<"$text" || { echo "$text" >&2; fail "print: no '$1' in the PDF"; }; }
check '^Channel Information'
check 'RX Frequency +TX FreQuency'
check '^Group B \(1 - 60\)'
check '^10 +29\.600000 +29\.500000 +Disable +Enable +Disable +Disable +Disable +Disable +Add +123\.0 +123\.0'
check 'Emergency Channel F: 1'
check '^Optional Features'
check 'Time Out Timer\(TOT\)\[s\] +60 s'
check 'Clarifier Mode +Fine'
check '^Local Information'
grep -q 'Embedded Message' <<<"$text" && fail "print: a manufacturing record without a read"

# --- chosen ranges and sections only, in Chinese ---
run print "$WORK/x.dat" --pdf "$WORK/some.pdf" --channels B5-B10 --sections channels --lang zh --root "$ROOT"
expect_rc 0 "print --channels --sections --lang zh"
text=$(pdf_text "$WORK/some.pdf")
check '^信道信息'
check '接收频率'
check '^组 B \(5 - 10\)'
check '^10 +29\.600000'
grep -qE '^1 +28\.' <<<"$text" && fail "print: channel 1 is outside B5-B10"
grep -q '可选功能' <<<"$text" && fail "print: options were not chosen"

# --- a pipe is written into, never replaced by a file of its name (as root that would
# have replaced a device such as /dev/full); "-" is standard output ---
mkfifo "$WORK/pdf-pipe"
timeout 30 cat "$WORK/pdf-pipe" >"$WORK/from-pipe.pdf" &
reader=$!
run print "$WORK/x.dat" --pdf "$WORK/pdf-pipe" --root "$ROOT"
wait "$reader"
expect_rc 0 "print into a named pipe"
[ -p "$WORK/pdf-pipe" ] || fail "print replaced the named pipe by a file"
[ "$(head -c 5 "$WORK/from-pipe.pdf")" = "%PDF-" ] || fail "print: the pipe's reader got no PDF"
"$RQ_CLI" print "$WORK/x.dat" --pdf - --root "$ROOT" 2>"$ERR" | cat >"$WORK/stdout.pdf" || fail "print --pdf -"
[ "$(head -c 5 "$WORK/stdout.pdf")" = "%PDF-" ] || fail "print --pdf -: no PDF on standard output"
[ ! -e ./- ] && [ ! -e "$WORK/-" ] || fail "print --pdf - created a file named -"
# A name that is not UTF-8 (a Latin-1 file system) is written by its own bytes.
run print "$WORK/x.dat" --pdf "$WORK/caf"$'\xe9'".pdf" --root "$ROOT"
expect_rc 0 "print to a Latin-1 name"
[ -f "$WORK/caf"$'\xe9'".pdf" ] || { ls "$WORK" >&2; fail "print wrote another name than the one given"; }

# --- refusals: bad range, bad section, missing --pdf, unwritable target, bad data file ---
run print "$WORK/x.dat" --pdf "$WORK/r.pdf" --channels B10-B5 --root "$ROOT"
expect_rc 2 "backwards range"
run print "$WORK/x.dat" --pdf "$WORK/r.pdf" --sections cover --root "$ROOT"
expect_rc 2 "unknown section"
run print "$WORK/x.dat" --root "$ROOT"
expect_rc 2 "no --pdf"
run print "$WORK/x.dat" --pdf "$WORK/no/such/dir/r.pdf" --root "$ROOT"
expect_rc 1 "unwritable PDF"
expect_err "file error." "unwritable PDF"
head -c 100 "$WORK/x.dat" >"$WORK/short.dat"
run print "$WORK/short.dat" --pdf "$WORK/r.pdf" --root "$ROOT"
expect_rc 1 "short data file"
[ ! -e "$WORK/r.pdf" ] || fail "a refused print left a PDF"
exit 0
