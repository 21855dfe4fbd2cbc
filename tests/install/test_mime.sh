#!/usr/bin/env bash
# test_mime.sh MIME_XML RQ7700_CLI
# The data-file type through shared-mime-info's own tools: update-mime-database builds a
# throwaway database from the package's file, and GIO (what file managers ask) names the
# type of real data files, random files and text files. Only real data files may match,
# whatever their name. Skipped (77) when the tools are missing.
set -euo pipefail
xml=$1
cli=$2
command -v update-mime-database >/dev/null && command -v gio >/dev/null || { echo "shared-mime-info or gio missing" >&2; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/rq7700-mime.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/data/mime/packages" "$work/files"
cp "$xml" "$work/data/mime/packages/rq7700.xml"
update-mime-database "$work/data/mime" 2>"$work/update.log" || { cat "$work/update.log" >&2; fail "update-mime-database"; }
grep -q "^application/x-rq7700-data" "$work/data/mime/types" || fail "the type is not registered"
typeof() { XDG_DATA_HOME="$work/data" gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'; }
f=$work/files

# Real data files: both bands, a file with channels in every group, older version tags.
HOME=$work XDG_CONFIG_HOME=$work/config "$cli" new "$f/band0.dat" >/dev/null
HOME=$work XDG_CONFIG_HOME=$work/config "$cli" new "$f/band1.bin" --band 1 >/dev/null
printf 'Location,Frequency\n1,28.1\n60,28.2\n70,28.3\n200,28.4\n360,29.6\n' >"$work/many.csv"
HOME=$work XDG_CONFIG_HOME=$work/config "$cli" import-csv "$work/many.csv" "$f/band0.dat" --out "$f/many" >/dev/null
printf '\x05\x00\x3c\x00' | dd of="$f/many" bs=1 seek=4 conv=notrunc 2>/dev/null  # group F open, A full
{ printf 'V600'; tail -c +5 "$f/band0.dat"; } >"$f/v600.dat"
for real in band0.dat band1.bin many v600.dat; do
    [ "$(typeof "$f/$real")" = application/x-rq7700-data ] || fail "the data file $real is taken for $(typeof "$f/$real")"
done

# Text files, some that start like a data file, and random bytes, named .dat or not.
printf 'V123 some notes\n' >"$f/x.dat"
printf 'Z700 is the version tag of a data file\n' >"$f/z.dat"
printf 'shopping list\nmilk\n' >"$f/notes.dat"
{ printf 'Z700'; head -c 18859 /dev/zero | tr '\0' 'a'; } >"$f/za.dat"
{ printf 'V700\x09\x00'; tail -c +7 "$f/band0.dat"; } >"$f/badgroup.dat"   # group 9 open
{ printf 'Z700\x00\x00\x3d\x01'; tail -c +9 "$f/band0.dat"; } >"$f/badcount.dat"  # 317 channels
for i in $(seq 1 20); do head -c 18863 /dev/urandom >"$f/random$i.dat"; done
for i in 1 2 3; do { printf 'Z700'; head -c 18859 /dev/urandom; } >"$f/tagged$i.dat"; done
for other in x.dat z.dat notes.dat za.dat badgroup.dat badcount.dat random*.dat tagged*.dat; do
    for p in "$f"/$other; do
        [ "$(typeof "$p")" != application/x-rq7700-data ] || fail "$(basename "$p") is taken for a data file"
    done
done
echo "MIME type: 4 real data files match; 3 text, 3 damaged and 23 random files do not"
