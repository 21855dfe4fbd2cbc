#!/usr/bin/env bash
# Read, write and identity over a pseudo-terminal and on the built-in simulated radio.
source "$(dirname "$0")/link_helpers.bash"

# --- read, then write the same file back: the radio is left exactly as it was ---
start_sim radio --memory "$WORK/radio.bin"
cp "$WORK/radio.bin" "$WORK/factory.bin"
cli read --port "$WORK/radio" --out "$WORK/r.dat" --yes
expect_rc 0 "read"
expect_text out "Read Data Completed." "read"
[ "$(stat -c %s "$WORK/r.dat")" -eq 18863 ] || fail "read: data file is not 18863 bytes"

cli write --port "$WORK/radio" "$WORK/r.dat" --yes
expect_rc 0 "write"
expect_text out "Write Data Completed." "write"
cmp -s "$WORK/radio.bin" "$WORK/factory.bin" || fail "read then write changed the radio's memory"

# --- identity: the manufacturing record with its labels ---
cli identity --port "$WORK/radio"
expect_rc 0 "identity"
expect_text out "Serial Number: " "identity"
expect_text out "Dealer Code: " "identity"
cli identity --port "$WORK/radio" --lang zh
expect_rc 0 "identity in Chinese"
expect_text out "序列号: " "identity in Chinese"

# --- a different codeplug written is what the next read returns, also after a restart ---
timeout 30 "$RQ_CLI" new "$WORK/new.dat" >/dev/null || fail "new"
cli write --port "$WORK/radio" "$WORK/new.dat" --yes
expect_rc 0 "write of a new codeplug"
cmp -s "$WORK/radio.bin" "$WORK/factory.bin" && fail "write did not reach the memory file"
kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null
start_sim radio2 --memory "$WORK/radio.bin"
cli read --port "$WORK/radio2" --out "$WORK/back.dat" --yes
expect_rc 0 "read after restart"
for g in A B; do
    [ "$(channels_of "$WORK/new.dat" $g)" = "$(channels_of "$WORK/back.dat" $g)" ] ||
        fail "group $g read back differs from what was written"
done
[ "$(channels_of "$WORK/r.dat" A)" != "$(channels_of "$WORK/back.dat" A)" ] ||
    fail "the factory channels and the written ones should differ"

# --- the built-in simulated radio keeps its memory in a file between runs ---
cli read --port sim --out "$WORK/s1.dat" --yes
expect_rc 0 "read on sim"
[ -s "$RQ7700_SIM_MEMORY" ] || fail "sim: no memory file at RQ7700_SIM_MEMORY"
cli write --port sim "$WORK/new.dat" --yes
expect_rc 0 "write on sim"
cli read --port sim --out "$WORK/s2.dat" --yes
expect_rc 0 "second read on sim"
[ "$(channels_of "$WORK/new.dat" A)" = "$(channels_of "$WORK/s2.dat" A)" ] ||
    fail "sim: the read does not show what was written"

# --- without --port the stored "comPort" is used ---
mkdir -p "$ROOT/language"
printf '[language]\r\ncomPort=%s\r\nHandshaking=0\r\nStopBit=1\r\n' "$WORK/radio2" >"$ROOT/language/mysetup.ini"
cli read --out "$WORK/stored.dat" --yes
expect_rc 0 "read on the stored port"

# --- a file that cannot be saved is refused before the radio is read ---
cli read --port sim --out "$WORK/missing/folder.dat" --yes
expect_rc nonzero "read into a missing folder"
expect_text err "file error." "read into a missing folder"

# --- ports lists the built-in simulated radio ---
cli ports
expect_rc 0 "ports"
expect_text out "sim" "ports"
echo "transfers: ok"
