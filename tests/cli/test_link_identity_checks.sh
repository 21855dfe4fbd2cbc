#!/usr/bin/env bash
# A radio of another model, band or version: which transfers are refused, with which
# message, and that nothing is written to a radio that refuses.
source "$(dirname "$0")/link_helpers.bash"

timeout 30 "$RQ_CLI" new "$WORK/new.dat" >/dev/null || fail "new"

# --- another model: refused both ways, with the PC:/Radio: lines ---
start_sim other --model KM99 --memory "$WORK/other.bin"
cp "$WORK/other.bin" "$WORK/other0.bin"
cli read --port "$WORK/other" --out "$WORK/o.dat" --yes
expect_rc nonzero "read of another model"
expect_text err "Model type is wrong." "read of another model"
expect_text err "PC:RQ7700" "read of another model"
expect_text err "Radio:KM99" "read of another model"
[ ! -e "$WORK/o.dat" ] || fail "a refused read wrote a file"
cli write --port "$WORK/other" "$WORK/new.dat" --yes
expect_rc nonzero "write to another model"
expect_text err "Model type is wrong." "write to another model"
cmp -s "$WORK/other.bin" "$WORK/other0.bin" || fail "a refused write changed the radio"
cli read --port "$WORK/other" --out "$WORK/o.dat" --yes --lang zh
expect_rc nonzero "read of another model, Chinese"
expect_text err "Radio:KM99" "read of another model, Chinese"
grep -q "Model type is wrong." "$WORK/err" && fail "Chinese run printed the English message"

# --- another band: a write is refused, a read is allowed ---
start_sim band1 --band 1 --memory "$WORK/band1.bin"
cp "$WORK/band1.bin" "$WORK/band10.bin"
cli write --port "$WORK/band1" "$WORK/new.dat" --yes
expect_rc nonzero "write to another band"
expect_text err "Frequency band type is wrong." "write to another band"
cmp -s "$WORK/band1.bin" "$WORK/band10.bin" || fail "a refused write changed the radio"
cli read --port "$WORK/band1" --out "$WORK/b.dat" --yes
expect_rc 0 "read of another band"
timeout 30 "$RQ_CLI" info "$WORK/b.dat" >"$WORK/info" || fail "info of the band-1 read"
grep -qF "24.715000 - 30.105000 MHz" "$WORK/info" || fail "the read did not take the radio's band"
# ...and what was read from that radio can be written back to it.
cli write --port "$WORK/band1" "$WORK/b.dat" --yes
expect_rc 0 "write back to the band-1 radio"
cmp -s "$WORK/band1.bin" "$WORK/band10.bin" || fail "read then write changed the band-1 radio"

# --- an incompatible version: the question is answered No, nothing happens ---
start_sim v8 --radio-version Z800 --memory "$WORK/v8.bin"
cp "$WORK/v8.bin" "$WORK/v80.bin"
cli read --port "$WORK/v8" --out "$WORK/v.dat" --yes
expect_rc nonzero "read of an incompatible version"
expect_text err "V8.00" "read of an incompatible version"
[ ! -e "$WORK/v.dat" ] || fail "a refused read wrote a file"
cli write --port "$WORK/v8" "$WORK/new.dat" --yes
expect_rc nonzero "write to an incompatible version"
cmp -s "$WORK/v8.bin" "$WORK/v80.bin" || fail "a refused write changed the radio"

# --- the confirmation: without a terminal and without --yes nothing is done ---
start_sim plain --memory "$WORK/plain.bin"
cli read --port "$WORK/plain" --out "$WORK/p.dat"
expect_rc nonzero "read without --yes"
expect_text err "--yes" "read without --yes"
[ ! -e "$WORK/p.dat" ] || fail "an unconfirmed read wrote a file"
echo "identity checks: ok"
