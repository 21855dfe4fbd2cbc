#!/usr/bin/env bash
# A write never claims what did not happen: no silent simulated radio, a radio that
# restarts after an end frame, interrupts, failed writes that say so, exact restores and
# writes without the backup read.
source "$(dirname "$0")/link_helpers.bash"

B="$RQ7700_BACKUP_DIR"
# The range a write sends: 0x0010-0x1DDF.
same_written() {  # same_written FILE1 FILE2
    cmp -s -i 16 -n 7632 "$1" "$2"
}
newest() { ls -t "$B"/$1 2>/dev/null | head -1; }

timeout 30 "$RQ_CLI" new "$WORK/new.dat" >/dev/null || fail "new"

# --- no port named and none stored: every radio command fails and says how to name one ---
for cmd in "read --out $WORK/x.dat --yes" "write $WORK/new.dat --yes" "identity" "restore $WORK/new.dat --yes"; do
    # shellcheck disable=SC2086
    cli $cmd
    expect_rc nonzero "$cmd without a port"
    expect_text err "--port" "$cmd without a port"
    expect_text err "rq7700-cli ports" "$cmd without a port"
    grep -q "Completed" "$WORK/out" && fail "$cmd without a port talked to a radio"
done
[ ! -e "$RQ7700_SIM_MEMORY" ] || fail "the simulated radio was used without being named"
[ ! -e "$WORK/x.dat" ] || fail "a read without a port wrote a file"

# --- the simulated radio only by name; it says so, and keeps its backups apart ---
cli write --port sim "$WORK/new.dat" --yes
expect_rc 0 "write on the simulated radio"
expect_text out "Write Data Completed. (simulated radio)" "write on the simulated radio"
ls "$B"/simulated/*-before-write.img >/dev/null 2>&1 || fail "no backup of the simulated radio"
[ -z "$(ls "$B"/*.img 2>/dev/null)" ] || fail "the simulated radio's backups are among the real ones"

# --- a radio that restarts after every end frame: the write after the backup read and
# the read-back after the write wait for it on the same port ---
start_sim restart --memory "$WORK/restart.bin" --fault restart-after-end=1500
cli write --port "$WORK/restart" "$WORK/new.dat" --verify --yes
expect_rc 0 "write to a radio that restarts after the end frame"
expect_text out "Verified" "write to a radio that restarts after the end frame"
grep -qF "Search for communication setting" "$WORK/err" && fail "a restarting radio sent the write searching"
same_written "$WORK/restart.bin" "$(newest '*[0-9]-write.img')" || fail "the restarting radio does not hold what was sent"

# --- refusals say what was refused, never that the radio could not be kept ---
start_sim other --model KM99
cli write --port "$WORK/other" "$WORK/new.dat" --yes
expect_rc nonzero "write to another model"
expect_text err "Model type is wrong." "write to another model"
for wrong in "could not be read and kept" "partly written"; do
    grep -qF "$wrong" "$WORK/err" && fail "a refused write says '$wrong'"
done

# --- a write that fails after its first frame: partly written, the backup, the way back ---
# Only the dropped frame may run into the reply time-out here. At 300 ms a machine busy
# with other work can hold the program or the simulated radio long enough for a good
# reply to miss its window three times (a before-write read that fails instead of a write
# that is partly written), so these writes wait long enough for any reply that comes.
export RQ7700_REPLY_TIMEOUT_MS=1500
start_sim lost --memory "$WORK/lost.bin" --fault drop=0x1010:always
cli write --port "$WORK/lost" "$WORK/new.dat" --yes
expect_rc nonzero "write with a frame that never gets through"
expect_text err "The radio is partly written" "write with a frame that never gets through"
before=$(newest '*-before-write.img')
expect_text err "rq7700-cli restore $before --port $WORK/lost" "write with a frame that never gets through"
cli write --port "$WORK/lost" "$WORK/new.dat" --yes --lang zh
expect_rc nonzero "write with a frame that never gets through, Chinese"
expect_text err "电台只写入了一部分" "write with a frame that never gets through, Chinese"
expect_text err "rq7700-cli restore $(newest '*-before-write.img') --port $WORK/lost" "the same, Chinese"
# Cancel took the radio out of programming mode each time.
[ "$(grep 'pc:' "$WORK/lost.err" | tail -1 | tr -s ' ')" = "pc: 45" ] ||
    fail "the failed write did not end with the end frame"
unset RQ7700_REPLY_TIMEOUT_MS

# --- restore of a kept image: exactly its bytes, leftovers in unused memory included ---
start_sim leftovers --memory "$WORK/left.bin"
kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null
printf 'LEFTOVER\x00\x01\x02\x7f\x80\xfe\x00\x55' | dd of="$WORK/left.bin" bs=1 seek=4096 conv=notrunc 2>/dev/null
start_sim leftovers2 --memory "$WORK/left.bin"
cp "$WORK/left.bin" "$WORK/left0.bin"
cli read --port "$WORK/leftovers2" --out "$WORK/l.dat" --yes
expect_rc 0 "read of a radio with leftovers"
kept=$(newest '*-read.img')
cli write --port "$WORK/leftovers2" "$WORK/new.dat" --yes
expect_rc 0 "write over the radio with leftovers"
same_written "$WORK/left.bin" "$WORK/left0.bin" && fail "the write left the radio as it was"
cli restore "$kept" --port "$WORK/leftovers2" --verify --yes
expect_rc 0 "restore of the read's image"
expect_text out "Verified" "restore of the read's image"
same_written "$WORK/left.bin" "$kept" || fail "the restored radio differs from the image"
same_written "$WORK/left.bin" "$WORK/left0.bin" || fail "the restored radio is not as it was read"

# --- --no-backup: the write goes at once, and is written as encoded ---
start_sim nobackup --memory "$WORK/nb.bin"
n=$(ls "$B"/*-before-write.img | wc -l)
cli write --port "$WORK/nobackup" "$WORK/new.dat" --no-backup --yes
expect_rc 0 "write --no-backup"
grep -q "pc: *52 " "$WORK/nobackup.err" && fail "write --no-backup read the radio"
[ "$(ls "$B"/*-before-write.img | wc -l)" -eq "$n" ] || fail "write --no-backup made a before-write backup"
same_written "$WORK/nb.bin" "$(newest '*[0-9]-write.img')" || fail "write --no-backup: the radio does not hold what was sent"

# --- interrupts, on a radio that answers at line speed ---
# run_bg ARGS...: rq7700-cli in the background (PID in CLI_PID), output in $WORK/bg.*
run_bg() {
    "$RQ_CLI" "$@" --root "$ROOT" >"$WORK/bg.out" 2>"$WORK/bg.err" </dev/null &
    CLI_PID=$!
}
wait_for_frames() {  # wait_for_frames LOG PATTERN COUNT
    local i
    for i in $(seq 400); do
        [ "$(grep -c "$2" "$1")" -ge "$3" ] && return 0
        sleep 0.1
    done
    fail "never saw $3 frames '$2'"
}
finish_bg() {  # finish_bg: waits at most 15 s; exit status in RC
    local i
    for i in $(seq 150); do
        kill -0 "$CLI_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$CLI_PID" 2>/dev/null && { kill -9 "$CLI_PID"; fail "rq7700-cli did not stop"; }
    RC=0
    wait "$CLI_PID" || RC=$?
}

# SIGTERM during a read: status 130, no data file, no backup.
start_sim paced --pace --memory "$WORK/paced.bin"
cp "$WORK/paced.bin" "$WORK/paced0.bin"
reads=$(ls "$B"/*-read.img | wc -l)
run_bg read --port "$WORK/paced" --out "$WORK/p.dat" --yes
wait_for_frames "$WORK/paced.err" "pc: *52 " 3
kill -TERM "$CLI_PID"
finish_bg
[ "$RC" -eq 130 ] || { cat "$WORK/bg.err" >&2; fail "a stopped read: exit status $RC"; }
[ ! -e "$WORK/p.dat" ] || fail "a stopped read wrote a data file"
[ "$(ls "$B"/*-read.img | wc -l)" -eq "$reads" ] || fail "a stopped read left a backup"
[ "$(grep 'pc:' "$WORK/paced.err" | tail -1 | tr -s ' ')" = "pc: 45" ] ||
    fail "a stopped read did not end with the end frame"

# Ctrl-C during a write: the end frame goes, status 130, and the command it names puts
# the radio back.
# The write starts from the radio's memory as read, so its first frames must carry a change.
cp "$WORK/new.dat" "$WORK/changed.dat"
printf 'Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq\n1,29.100000,,0,,88.5,88.5\n' >"$WORK/a1.csv"
timeout 30 "$RQ_CLI" import-csv "$WORK/a1.csv" "$WORK/changed.dat" >/dev/null || fail "import-csv"
run_bg write --port "$WORK/paced" "$WORK/changed.dat" --yes
wait_for_frames "$WORK/paced.err" "pc: *57 " 5
kill -INT "$CLI_PID"
finish_bg
[ "$RC" -eq 130 ] || { cat "$WORK/bg.err" >&2; fail "a stopped write: exit status $RC"; }
grep -qF "The radio is partly written" "$WORK/bg.err" || { cat "$WORK/bg.err" >&2; fail "a stopped write did not say so"; }
[ "$(grep 'pc:' "$WORK/paced.err" | tail -1 | tr -s ' ')" = "pc: 45" ] ||
    fail "a stopped write did not end with the end frame"
sleep 0.3
same_written "$WORK/paced.bin" "$WORK/paced0.bin" && fail "the stopped write changed nothing; the test stopped too early"
restore=$(grep -A1 -F "To put it back:" "$WORK/bg.err" | tail -1)
[[ "$restore" == *"rq7700-cli restore "*"-before-write.img --port $WORK/paced" ]] ||
    fail "no restore command: $restore"
# shellcheck disable=SC2086
set -- ${restore#*rq7700-cli }
CLI_TIMEOUT=90 cli "$@" --no-backup --yes
expect_rc 0 "the restore the stopped write named"
same_written "$WORK/paced.bin" "$WORK/paced0.bin" || fail "the named restore did not put the radio back"
echo "safety: ok"
