#!/usr/bin/env bash
# Backups of every read and write, restore, and verified writes against a simulated radio.
source "$(dirname "$0")/link_helpers.bash"

export RQ7700_BACKUP_DIR="$WORK/backups"
B="$RQ7700_BACKUP_DIR"
written=7680  # 0x0000-0x1DFF: what a read covers
one() {  # one PATTERN: the single backup file matching PATTERN
    local f
    f=$(ls "$B"/$1 2>/dev/null)
    [ "$(wc -l <<<"$f")" -eq 1 ] && [ -n "$f" ] || fail "not one backup $1: $f"
    echo "$f"
}

start_sim radio --memory "$WORK/radio.bin"
cp "$WORK/radio.bin" "$WORK/factory.bin"

# --- a read leaves its image and data file ---
cli read --port "$WORK/radio" --out "$WORK/r.dat" --yes
expect_rc 0 "read"
img=$(one '*-read.img')
[ "$(stat -c %s "$img")" -eq 8192 ] || fail "read backup image is not 8192 bytes"
cmp -s -n "$written" "$img" "$WORK/radio.bin" || fail "read backup image is not the radio's memory"
cmp -s "$(one '*-read.dat')" "$WORK/r.dat" || fail "read backup data file differs from the file read"

# --- a verified write of another codeplug: the radio's memory is kept first ---
timeout 30 "$RQ_CLI" new "$WORK/new.dat" >/dev/null || fail "new"
cli write --port "$WORK/radio" "$WORK/new.dat" --verify --yes
expect_rc 0 "write --verify"
expect_text out "Write Data Completed." "write --verify"
expect_text out "Verified: the radio holds exactly what was written." "write --verify"
before=$(one '*-before-write.img')
cmp -s -n "$written" "$before" "$WORK/factory.bin" || fail "before-write backup is not what the radio held"
sent=$(one '*[0-9]-write.img')
cmp -s -n "$written" "$sent" "$WORK/radio.bin" || fail "write backup is not what the radio holds now"
cmp -s -n "$written" "$WORK/radio.bin" "$WORK/factory.bin" && fail "the write did not change the radio"

# --- restore puts the radio back as it was, keeping what it held in turn ---
cli restore --list -
expect_rc 0 "restore --list"
[ "$(head -1 "$WORK/out")" = "$(one '*[0-9]-write.dat')" ] || fail "restore --list: newest first"
cli restore "${before%.img}" --port "$WORK/radio" --yes
expect_rc 0 "restore"
expect_text out "Write Data Completed." "restore"
cmp -s -n "$written" "$WORK/radio.bin" "$WORK/factory.bin" || fail "restore did not bring the radio back"
[ "$(ls "$B"/*-before-write.img | wc -l)" -eq 2 ] || fail "restore kept no before-write backup"

# A backup whose data file is gone is restored from its image alone.
cp "$before" "$WORK/only.img"
cli restore "$WORK/only.img" --port "$WORK/radio" --yes
expect_rc 0 "restore from an image"
cmp -s -n "$written" "$WORK/radio.bin" "$WORK/factory.bin" || fail "restore from an image changed the radio"
# ...also by a name that is not UTF-8.
cp "$before" "$WORK/caf"$'\xe9'".img"
cli restore "$WORK/caf"$'\xe9'".img" --port "$WORK/radio" --yes
expect_rc 0 "restore of a Latin-1 name"
cli restore "$WORK/missing.dat" --port "$WORK/radio" --yes
expect_rc nonzero "restore of a missing backup"
expect_text err "cannot read the backup $WORK/missing.dat: No such file or directory" "restore of a missing backup"
# A damaged backup is named with what is wrong with it, and nothing reaches the radio.
cp "$WORK/radio.bin" "$WORK/now.bin"
head -c 100 "$before" >"$WORK/short.img"
mkdir "$WORK/folder.img"
timeout 30 "$RQ_CLI" new "$WORK/other.dat" >/dev/null || fail "new"
printf 'V800' | dd of="$WORK/other.dat" conv=notrunc status=none  # a data file of another release
for c in "short.img|it is 100 bytes long, a radio image 8192 bytes" "folder.img|Is a directory" \
    "other.dat|DataFile version is V8.00"; do
    cli restore "$WORK/${c%%|*}" --port "$WORK/radio" --yes
    expect_rc 1 "restore of ${c%%|*}"
    expect_text err "${c#*|}" "restore of ${c%%|*}"
    cmp -s "$WORK/radio.bin" "$WORK/now.bin" || fail "restore of ${c%%|*} changed the radio"
done

# --- when the radio cannot be read first, nothing is written ---
start_sim deaf --memory "$WORK/deaf.bin" --fault drop=0x0400:always
cp "$WORK/deaf.bin" "$WORK/deaf-factory.bin"
cli write --port "$WORK/deaf" "$WORK/new.dat" --yes
expect_rc nonzero "write to a radio that cannot be read"
expect_text err "nothing was written" "write to a radio that cannot be read"
cmp -s "$WORK/deaf.bin" "$WORK/deaf-factory.bin" || fail "a write went ahead without a backup"
if grep -q 'pc: *57' "$WORK/deaf.err"; then fail "a write frame was sent"; fi

# --- a backup that cannot be saved stops the write too ---
RQ7700_BACKUP_DIR="$WORK/factory.bin/sub" cli write --port "$WORK/radio" "$WORK/new.dat" --yes
expect_rc nonzero "write without a place for the backup"
expect_text err "The backup could not be saved:" "write without a place for the backup"
cmp -s -n "$written" "$WORK/radio.bin" "$WORK/factory.bin" || fail "a write went ahead without a backup"
exit 0
