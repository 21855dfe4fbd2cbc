#!/usr/bin/env bash
# new, info and channels on data files, templates, and the files they refuse.
source "$(dirname "$0")/cli_helpers.bash"

ROOT="$WORK/root"  # an empty settings root: the version table is the single pair Z700/Z700
mkdir -p "$ROOT"

# --- new: the default codeplug ---
before=$(date +%Y%m%d)
run new "$WORK/x.dat"
after=$(date +%Y%m%d)
expect_rc 0 "new"
[ "$(stat -c %s "$WORK/x.dat")" -eq 18863 ] || fail "new: not 18863 bytes"
[ "$(head -c 4 "$WORK/x.dat")" = "Z700" ] || fail "new: does not begin with Z700"
[ "$(hex_at "$WORK/x.dat" 18018 6)" = "4b 4d 34 31 00 20" ] || fail "new: ModelName is not KM41, NUL, space"
serial=$(dd if="$WORK/x.dat" bs=1 skip=18028 count=8 2>/dev/null)
# The template shipped beside the program carries the day it was built; without one the
# record is built in memory with today's date.
template="$(dirname "$RQ_CLI")/Init/0_RQ-7700_New.dat"
shipped=""
[ -f "$template" ] && shipped=$(dd if="$template" bs=1 skip=18028 count=8 2>/dev/null)
[ "$serial" = "$before" ] || [ "$serial" = "$after" ] || [ "$serial" = "$shipped" ] ||
    fail "new: serial number $serial is neither today nor the template's"
[ "$(dd if="$WORK/x.dat" bs=1 skip=22 count=16 2>/dev/null)" = "2801500028015000" ] || fail "new: group A channel 1"
[ "$(dd if="$WORK/x.dat" bs=1 skip=15022 count=8 2>/dev/null)" = "28025000" ] || fail "new: group F channel 1"
# Counts of groups A-F, then W0 Tot 2, W1 RbFrequency 105, W18 FeatureColumnsOn 0, W30 MicGain 31.
[ "$(hex_at "$WORK/x.dat" 6 12)" = "01 00 01 00 01 00 01 00 01 00 01 00" ] || fail "new: channel counts"
[ "$(hex_at "$WORK/x.dat" 18051 4)" = "02 00 69 00" ] || fail "new: W0, W1"
[ "$(hex_at "$WORK/x.dat" 18087 2)" = "00 00" ] || fail "new: W18"
[ "$(hex_at "$WORK/x.dat" 18111 2)" = "1f 00" ] || fail "new: W30"

# --- info and channels show it ---
run info "$WORK/x.dat" --root "$ROOT"
expect_rc 0 "info"
expect_out "Version:  Z700 (V7.00)" "info"
expect_out "Model:    KM41 (RQ7700)" "info"
expect_out "Band:     28.000000 - 29.700000 MHz" "info"
expect_out "Channels:  A 1  B 1  C 1  D 1  E 1  F 1" "info"
expect_out "Serial:   $serial" "info"

run channels "$WORK/x.dat" --root "$ROOT"
expect_rc 0 "channels"
[ "$(grep -c '^Group ' "$OUT")" -eq 6 ] || fail "channels: not six groups"
run channels "$WORK/x.dat" --group f --root "$ROOT"
expect_rc 0 "channels --group f"
grep -qE '^1 +28\.025000 +28\.025000 +Off +Off +Add +Disable +Enable +Disable +Disable +Disable +Disable$' "$OUT" \
    || { cat "$OUT" >&2; fail "channels --group f: channel 1 row"; }
[ "$(grep -c '^Group ' "$OUT")" -eq 1 ] || fail "channels --group f: more than one group"

# --- damage is shown as it is: a count past 60, a stored RX that is not a number or blank ---
cp "$WORK/x.dat" "$WORK/damaged.dat"
poke() { printf "$2" | dd of="$WORK/damaged.dat" bs=1 seek="$1" conv=notrunc 2>/dev/null; }
poke 6 'K\x00'            # group A: 75 channels
poke 3022 '28A15000'      # group B channel 1 RX
poke 6022 '        '      # group C channel 1 RX
run info "$WORK/damaged.dat" --root "$ROOT"
expect_rc 0 "info of a damaged file"
expect_out "Channels:  A 75 (damaged)  B 1  C 1  D 1" "info of a damaged file"
run channels "$WORK/damaged.dat" --root "$ROOT"
expect_rc 0 "channels of a damaged file"
expect_out "Group A (75 channels, damaged: 60 shown)" "channels of a damaged file"
grep -qE '^1 +"28A15000" +28\.145000 ' "$OUT" || { cat "$OUT" >&2; fail "channels: group B's RX as stored"; }
grep -qE '^1 +"" +28\.115000 ' "$OUT" || { cat "$OUT" >&2; fail "channels: group C's blank RX"; }

# --- the channel window's headings; counts read as words; an empty group is one line ---
cp "$WORK/x.dat" "$WORK/sparse.dat"
printf '\x00\x00' | dd of="$WORK/sparse.dat" bs=1 seek=8 conv=notrunc 2>/dev/null   # group B: none
run channels "$WORK/sparse.dat" --root "$ROOT"
expect_rc 0 "channels of a file with an empty group"
grep -qE '^CH No\. +RX Frequency +TX FreQuency +CTCSS/DCS Decode +CTCSS/DCS Encode +Scan +BUSY +ECHO +HI-CUT +\+10KHz +NB/ANL +RB$' \
    "$OUT" || { cat "$OUT" >&2; fail "channels: not the channel window's headings"; }
expect_out "Group A (1 channel)" "channels: one channel"
grep -qE 'Plus10k|NbAnl|Rb ' "$OUT" && fail "channels: code names as headings"
# Group B's line is followed by the blank line before group C: no heading, no rows.
[ "$(grep -A1 -x 'Group B (no channels)' "$OUT" | tail -1)" = "" ] ||
    { cat "$OUT" >&2; fail "channels: an empty group is not one line"; }
run channels "$WORK/sparse.dat" --root "$ROOT" --lang zh
grep -qE '^信道 +接收频率 +发射频率 .* +\+10KHz +NB/ANL +RB$' "$OUT" || { cat "$OUT" >&2; fail "channels --lang zh: headings"; }
expect_out "组 A（1 个信道）" "channels --lang zh"
# Columns line up by what a terminal shows: a Chinese character takes two columns.
columns() {  # columns TEXT: how many columns a terminal gives TEXT
    printf '%s' "$1" | iconv -f UTF-8 -t UTF-32LE | od -An -tu4 | tr -s ' ' '\n' | grep -v '^$' |
        awk '{ w += ($1 >= 4352) ? 2 : 1 } END { print w + 0 }'
}
heading=$(grep -m1 '^信道' "$OUT")
row=$(grep -m1 -E '^1 +28\.' "$OUT")
[ "$(columns "${heading%%发射频率*}")" -eq "$(columns "${row% 28.015000 *} ")" ] ||
    { cat "$OUT" >&2; fail "channels --lang zh: the TX column does not line up"; }

# --- the other band ---
run new "$WORK/wide.dat" --band 1
expect_rc 0 "new --band 1"
[ "$(hex_at "$WORK/wide.dat" 18026 2)" = "01 00" ] || fail "new --band 1: BandIndex"
run info "$WORK/wide.dat" --root "$ROOT"
expect_out "Band:     24.715000 - 30.105000 MHz" "info of the wide band"
# The labels follow --lang, and the locale when --lang is not given.
run info "$WORK/wide.dat" --root "$ROOT" --lang zh
expect_out "频段:     24.715000 - 30.105000 MHz" "info --lang zh"
RC=0
LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8 "$RQ_CLI" info "$WORK/wide.dat" --root "$ROOT" >"$OUT" 2>"$ERR" || RC=$?
expect_rc 0 "info in a Chinese locale"
expect_out "机型:     KM41 (RQ7700)" "info in a Chinese locale"
LC_ALL= LANG=zh_CN.UTF-8 "$RQ_CLI" info "$WORK/wide.dat" --root "$ROOT" --lang en >"$OUT" 2>"$ERR"
expect_out "Model:    KM41 (RQ7700)" "--lang en over a Chinese locale"

# --- refused files: nothing on stdout, the message on stderr, non-zero status ---
head -c 18862 "$WORK/x.dat" >"$WORK/short.dat"
{ cat "$WORK/x.dat"; printf 'x'; } >"$WORK/long.dat"
{ printf 'V70 '; tail -c +5 "$WORK/x.dat"; } >"$WORK/v70.dat"
{ printf 'V600'; tail -c +5 "$WORK/x.dat"; } >"$WORK/v600.dat"
refused() {  # refused FILE ENGLISH CHINESE
    local cmd
    for cmd in info channels; do
        run "$cmd" "$1" --root "$ROOT"
        expect_rc 1 "$cmd $(basename "$1")"
        [ ! -s "$OUT" ] || fail "$cmd $(basename "$1"): printed a result"
        expect_err "$2" "$cmd $(basename "$1")"
        expect_err "$1" "$cmd $(basename "$1") names the file"
    done
    run info "$1" --root "$ROOT" --lang zh
    expect_rc 1 "info $(basename "$1") --lang zh"
    expect_err "$3" "info $(basename "$1") --lang zh"
}
refused "$WORK/short.dat" "\"short.dat\" is too short to be a data file: it is" "太短，不是数据文件"
refused "$WORK/long.dat" "\"long.dat\" is not a data file: it is" "不是数据文件：它有"
refused "$WORK/v70.dat" "Unknown version Of DataFile!" "未能识别的数据版本!"
refused "$WORK/missing.dat" "file error." "文件错误。"
refused "$WORK/v600.dat" "DataFile version is V6.00" "数据文件版本为 V6.00"

# A version table that lists V600 lets that file in.
printf '[Version]\r\nCurrentVersion=Z700\r\nSoftVersionCount=1\r\nFirmVersionCount=2\r\n[Soft]\r\nVersion0=Z700\r\n[Firm]\r\nFirm0=Z700Z700\r\nFirm1=Z700V600\r\n' \
    >"$WORK/root/Version.ini"
run info "$WORK/v600.dat" --root "$ROOT"
expect_rc 0 "info of a listed V600 file"
expect_out "Version:  V600 (V6.00)" "info of a listed V600 file"
rm "$WORK/root/Version.ini"

# --- the new-document template beside the program is honoured for its band ---
mkdir -p "$WORK/prog/Init"
cp "$RQ_CLI" "$WORK/prog/rq7700-cli"
{ head -c 18733 "$WORK/x.dat"; printf 'FROM TEMPLATE'; tail -c +18747 "$WORK/x.dat"; } >"$WORK/prog/Init/0_RQ-7700_New.dat"
timeout 30 "$WORK/prog/rq7700-cli" new "$WORK/t0.dat" >/dev/null 2>&1 || fail "new with a template"
timeout 30 "$WORK/prog/rq7700-cli" info "$WORK/t0.dat" --root "$ROOT" >"$OUT" 2>"$ERR" || fail "info of t0"
expect_out "Line 1:   FROM TEMPLATE" "new with the band 0 template"
timeout 30 "$WORK/prog/rq7700-cli" new "$WORK/t1.dat" --band 1 >/dev/null 2>&1 || fail "new --band 1 with a template"
timeout 30 "$WORK/prog/rq7700-cli" info "$WORK/t1.dat" --root "$ROOT" >"$OUT" 2>"$ERR" || fail "info of t1"
grep -qF "FROM TEMPLATE" "$OUT" && fail "new --band 1 used the band 0 template"

# --- a failed write leaves no file; an existing file is replaced whole ---
run new "$WORK/no/such/folder/x.dat"
expect_rc nonzero "new into a missing folder"
expect_err "file error." "new into a missing folder"
head -c 30000 /dev/zero >"$WORK/big.dat"
run new "$WORK/big.dat"
expect_rc 0 "new over a longer file"
[ "$(stat -c %s "$WORK/big.dat")" -eq 18863 ] || fail "new over a longer file: not 18863 bytes"

# --- usage ---
for cmd in new info channels; do
    run "$cmd" --help
    expect_rc 0 "$cmd --help"
    expect_out "usage: rq7700-cli $cmd" "$cmd --help"
done
run new
expect_rc 2 "new without a file"
run new "$WORK/y.dat" --band 2
expect_rc 2 "new --band 2"
[ ! -e "$WORK/y.dat" ] || fail "new --band 2 wrote a file"
run channels "$WORK/x.dat" --group G
expect_rc 2 "channels --group G"
run info "$WORK/x.dat" --lang fr
expect_rc 2 "info --lang fr"
run info "$WORK/x.dat" --bogus
expect_rc 2 "info --bogus"
echo "ok"
