#!/usr/bin/env bash
# Faults on the line: a damaged block is fetched again, a block that never comes ends in
# the connection prompt, a radio that goes away mid-transfer or never answers ends the
# command in bounded time with a failure, and no data file is left behind.
source "$(dirname "$0")/link_helpers.bash"

elapsed_since() { echo $(( $(date +%s) - $1 )); }

timeout 30 "$RQ_CLI" new "$WORK/new.dat" >/dev/null || fail "new"

# --- damaged replies are asked for again and the read succeeds ---
n=0
for case in "corrupt-checksum=0x0040 52 00 40 40" "corrupt-payload=0x1000:2 52 10 00 40" \
            "wrong-address=0x0080 52 00 80 40" "wrong-length=0x00C0 52 00 C0 40" \
            "garbage=0x0100 52 01 00 40" "stray-ack=0x0140 52 01 40 40"; do
    read -r fault request <<<"$case"
    n=$((n + 1))
    start_sim "fault$n" --fault "$fault"
    cli read --port "$SIM_DEV" --out "$WORK/c.dat" --yes
    expect_rc 0 "read with $fault"
    [ -s "$WORK/c.dat" ] || fail "read with $fault wrote no file"
    [ "$(grep -c "pc: *$request\$" "$WORK/fault$n.err")" -ge 2 ] ||
        fail "read with $fault: the block was not asked for again"
    rm -f "$WORK/c.dat"
done

# --- a block that never comes: the prompt, Cancel, no file; --retry answers it ---
start_sim drop --fault drop=0x0400:always
cli read --port "$WORK/drop" --out "$WORK/d.dat" --yes
expect_rc nonzero "read with a block that never comes"
expect_text err "Check Connection. Retry or Cancel? -> cancel" "read with a block that never comes"
[ ! -e "$WORK/d.dat" ] || fail "a cancelled read wrote a file"
# Cancel takes the radio out of programming mode, and the message after says what failed.
[ "$(grep 'pc:' "$WORK/drop.err" | tail -1 | tr -s ' ')" = "pc: 45" ] ||
    fail "a cancelled read did not end with the end frame"
expect_text err "The radio did not answer block 0x0400-0x043F in 3 tries." "read with a block that never comes"
expect_text err "The end frame was sent and answered: the radio has left programming mode." "the same"
expect_text err "Nothing was read: no file was written." "the same"
cli read --port "$WORK/drop" --out "$WORK/d.dat" --yes --lang zh
expect_text err "对讲机 3 次均未应答数据块 0x0400-0x043F。" "the same, Chinese"
expect_text err "未读取任何数据：没有写入文件。" "the same, Chinese"
cli read --port "$WORK/drop" --out "$WORK/d.dat" --yes --retry 2
expect_rc nonzero "read with retries of a block that never comes"
[ "$(grep -c 'Check Connection' "$WORK/err")" -eq 3 ] || fail "--retry 2 should meet the prompt 3 times"
[ ! -e "$WORK/d.dat" ] || fail "a failed read wrote a file"
# A block lost a few times only: the restart after OK gets it.
start_sim dropfew --fault drop=0x0400:3
cli read --port "$WORK/dropfew" --out "$WORK/d.dat" --yes --retry 1
expect_rc 0 "read after one restart"
# The identity read offers Retry and Cancel.
start_sim dropid --fault drop=0x1F40:always
cli identity --port "$WORK/dropid"
expect_rc nonzero "identity read with a block that never comes"
expect_text err "Check Connection. Retry or Cancel? -> cancel" "identity read"
[ "$(grep 'pc:' "$WORK/dropid.err" | tail -1 | tr -s ' ')" = "pc: 45" ] ||
    fail "a cancelled identity read did not end with the end frame"
# A frame the radio always answers wrongly: what it answered is named.
start_sim wrongw --fault identity-reply=0x1010:always
cli write --port "$WORK/wrongw" "$WORK/new.dat" --yes
expect_rc nonzero "write whose frame is always answered with the identity"
expect_text err "Block 0x1010-0x101F, 3 tries: the radio answered with its identity reply (50 4B 4D 34 31" "the same"
expect_text err "The radio is partly written" "the same"
[ "$(grep 'pc:' "$WORK/wrongw.err" | tail -1 | tr -s ' ')" = "pc: 45" ] ||
    fail "a cancelled write did not end with the end frame"

# --- the simulator killed in the middle of a read ---
start_sim paced --pace
t0=$(date +%s)
( for i in $(seq 300); do
      grep -q "pc: *52 " "$WORK/paced.err" && break
      sleep 0.1
  done
  sleep 0.5
  kill "$SIM_PID" ) &
cli read --port "$WORK/paced" --out "$WORK/k.dat" --yes
expect_rc nonzero "read from a radio killed mid-read"
grep -q "pc: *52 " "$WORK/paced.err" || fail "the read never reached the blocks"
[ ! -e "$WORK/k.dat" ] || fail "an interrupted read wrote a file"
[ "$(elapsed_since "$t0")" -lt 20 ] || fail "an interrupted read took too long to end"

# --- the simulator killed in the middle of a write (held at one block until then);
# SIGTERM reaches it through timeout, and it lets go of the line as a killed one would.
# The block is one only a write sends (the read that keeps the radio's memory first
# asks for 64-byte blocks) ---
start_sim killw --fault drop=0x1010:always
t0=$(date +%s)
( for i in $(seq 300); do
      grep -q "pc: *57 10 10 10" "$WORK/killw.err" && break
      sleep 0.1
  done
  kill "$SIM_PID" ) &
cli write --port "$WORK/killw" "$WORK/new.dat" --yes
expect_rc nonzero "write to a radio killed mid-write"
grep -q "pc: *57 10 10 10" "$WORK/killw.err" || fail "the write never reached the block it was killed at"
[ "$(elapsed_since "$t0")" -lt 20 ] || fail "an interrupted write took too long to end"

# --- the line closed in the middle of a write: the rest is not written ---
start_sim closing --memory "$WORK/closing.bin" --fault close-after=100
t0=$(date +%s)
cli write --port "$WORK/closing" "$WORK/new.dat" --yes
expect_rc nonzero "write to a radio that went away"
expect_text err "Check Connection" "write to a radio that went away"
expect_text err "The port disappeared" "write to a radio that went away"
expect_text err "The end frame could not be sent" "write to a radio that went away"
[ "$(elapsed_since "$t0")" -lt 20 ] || fail "an interrupted write took too long to end"
wait "$SIM_PID" 2>/dev/null
# It can be reopened at once: the port was let go.
start_sim after --memory "$WORK/closing.bin"
cli read --port "$WORK/after" --out "$WORK/a.dat" --yes
expect_rc 0 "read after an interrupted write"

# --- the line lost, and the retry that reopens its path meets another device there ---
start_sim first --pace --fault close-after=40
start_sim second --model TV63 --memory "$WORK/second.bin"
cp "$WORK/second.bin" "$WORK/second0.bin"
ln -s "$(readlink "$WORK/first")" "$WORK/swap"
"$RQ_CLI" read --port "$WORK/swap" --out "$WORK/w.dat" --yes --retry 1 --root "$ROOT" \
    >"$WORK/out" 2>"$WORK/err" </dev/null &
cli_pid=$!
for i in $(seq 300); do
    [ "$(grep -c 'pc: *52 ' "$WORK/first.err")" -ge 3 ] && break
    sleep 0.1
done
# The path now leads elsewhere; the open line still goes to the first radio until it closes.
ln -sfn "$(readlink "$WORK/second")" "$WORK/swap"
RC=0
wait "$cli_pid" || RC=$?
expect_rc nonzero "read whose port came back with another device"
expect_text err "The port now holds another device: it answered as TV63" "the same"
[ ! -e "$WORK/w.dat" ] || fail "a read that met another device wrote a file"
grep -q "pc: *52 " "$WORK/second.err" && fail "the other device was read"
[ "$(grep 'pc:' "$WORK/second.err" | tail -1 | tr -s ' ')" = "pc: 45" ] ||
    fail "the other device was left in programming mode"
cmp -s "$WORK/second.bin" "$WORK/second0.bin" || fail "the other device was changed"

# --- a silent radio: one repeat, the port search over the system's ports, the prompt ---
start_sim silent --fault silent-handshakes=1000000
RQ7700_REPLY_TIMEOUT_MS=40 CLI_TIMEOUT=100 cli read --port "$WORK/silent" --out "$WORK/s.dat" --yes
expect_rc nonzero "read from a silent radio"
expect_text err "Search for communication setting" "read from a silent radio"
expect_text err "Check Connection. Retry or Cancel? -> cancel" "read from a silent radio"
[ ! -e "$WORK/s.dat" ] || fail "a read from a silent radio wrote a file"

# --- a port that cannot be opened ---
cli read --port "$WORK/no-such-device" --out "$WORK/n.dat" --yes
expect_rc nonzero "read on a missing device"
expect_text err "Cannot Open Communication Port." "read on a missing device"
[ "$(grep -A1 -F 'Cannot Open Communication Port.' "$WORK/err" | sed -n 2p)" != "" ] ||
    fail "the system's reason is missing on the second line"
echo "faults: ok"
