#!/usr/bin/env bash
# An acknowledge counts only for the frame it can have answered: a radio that doubles an
# acknowledge, or a stray 0x06 on the line, followed later by a frame lost on the line,
# must not end in "Write Data Completed." over a wrong block. At line speed, with and
# without the read-back.
source "$(dirname "$0")/link_helpers.bash"

B="$RQ7700_BACKUP_DIR"
same_written() {  # same_written FILE1 FILE2: the range a write sends, 0x0010-0x1DDF
    cmp -s -i 16 -n 7632 "$1" "$2"
}
newest() { ls -t "$B"/$1 2>/dev/null | head -1; }

timeout 30 "$RQ_CLI" new "$WORK/new.dat" >/dev/null || fail "new"

n=0
for faults in "double-ack=0x0400:3 drop=0x0800" "double-ack=0x0400:15 drop=0x0410" \
              "stray=0x06@0x0400 drop=0x0800" "stray=6@0x0400 drop=0x0410"; do
    n=$((n + 1))
    args=()
    for f in $faults; do args+=(--fault "$f"); done
    start_sim "extra$n" --pace --memory "$WORK/extra$n.bin" "${args[@]}"
    verify=()
    [ $((n % 2)) -eq 0 ] && verify=(--verify)
    cli write --port "$SIM_DEV" "$WORK/new.dat" --no-backup --yes "${verify[@]}"
    expect_rc 0 "write with $faults"
    expect_text out "Write Data Completed." "write with $faults"
    # The stray byte showed, so the radio was read back before success was told.
    expect_text err "The line lost or added bytes: reading the radio again to check" "write with $faults"
    # The lost frame went again, and the radio holds what was sent.
    lost=${faults##*drop=0x}
    [ "$(grep -c "pc: *57 ${lost:0:2} ${lost:2:2} 10 " "$WORK/extra$n.err")" -ge 2 ] ||
        fail "write with $faults: the lost frame was not sent again"
    kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null
    same_written "$WORK/extra$n.bin" "$(newest '*[0-9]-write.img')" ||
        fail "write with $faults: the radio does not hold what was sent"
done

# The simulator refuses what it cannot do.
for bad in "stray=0x106@0x0400" "stray=0x0400" "double-ack=0x0400" "double-ack=0x0400:x"; do
    "$RQ_SIM" --fault "$bad" >/dev/null 2>"$WORK/bad.err" </dev/null && fail "rq7700-sim took --fault $bad"
    grep -q "rq7700-sim: " "$WORK/bad.err" || fail "rq7700-sim --fault $bad: no reason"
done
"$RQ_SIM" --help | grep -q "double-ack=ADDR:MS" || fail "rq7700-sim --help lacks double-ack"
"$RQ_SIM" --help | grep -q "stray=BYTE@ADDR" || fail "rq7700-sim --help lacks stray"
echo "extra acknowledges: ok"
