#!/usr/bin/env bash
# One data file to four radios at once, served by one rq7700-sim: two that take it, one
# of another model that is refused untouched, one that falls silent mid-write and is
# reported partly written with its backup named.
source "$(dirname "$0")/link_helpers.bash"

export RQ7700_BACKUP_DIR="$WORK/backups"
B="$RQ7700_BACKUP_DIR"
written=7680  # 0x0000-0x1DFF: what a read covers

# A channel changed from the default file, so that the write changes the radios.
timeout 30 "$RQ_CLI" new "$WORK/base.dat" >/dev/null || fail "new"
timeout 30 "$RQ_CLI" export-csv "$WORK/base.dat" "$WORK/ch.csv" >/dev/null || fail "export-csv"
sed -i '2s/28\.[0-9]*/29.123400/g' "$WORK/ch.csv"
timeout 30 "$RQ_CLI" import-csv "$WORK/ch.csv" "$WORK/base.dat" --out "$WORK/new.dat" >/dev/null ||
    fail "import-csv"
channels_of "$WORK/new.dat" A | grep -q "29.123400" || fail "the file does not hold the changed channel"

# Radio 4 goes silent after the before-write read (120 blocks) and 180 write frames.
timeout 110 "$RQ_SIM" --count 4 --link-prefix "$WORK/radio" --memory-prefix "$WORK/mem" --log \
    --radio 3 --model KM99 --radio 4 --fault close-after=300 >"$WORK/sim.out" 2>"$WORK/sim.err" &
SIM_PIDS+=($!)
for i in $(seq 50); do
    [ -L "$WORK/radio4" ] && [ "$(wc -l <"$WORK/sim.out")" -eq 4 ] && break
    sleep 0.1
done
[ -L "$WORK/radio4" ] || { cat "$WORK/sim.err" >&2; fail "rq7700-sim --count 4 did not start"; }
for n in 1 2 3 4; do
    [ "$(readlink "$WORK/radio$n")" = "$(sed -n "${n}p" "$WORK/sim.out")" ] || fail "radio $n: link and device differ"
    cp "$WORK/mem$n.bin" "$WORK/before$n.bin"
done
cmp -s "$WORK/before1.bin" "$WORK/before4.bin" || fail "radios 1 and 4 do not start alike"

ports=()
for n in 1 2 3 4; do ports+=(--port "$WORK/radio$n"); done
cli write "$WORK/new.dat" "${ports[@]}" --verify --yes
[ "$RC" -eq 1 ] || { cat "$WORK/err" >&2; fail "fleet write: exit status $RC, not 1"; }
expect_text err "Write data to radio." "the one question"
[ "$(grep -c "Do you wish continue?" "$WORK/err")" -eq 1 ] || fail "the question was asked more than once"

# The table: a header and one row per radio, in the order given.
cp "$WORK/out" "$WORK/table"
row() { grep -F "$WORK/radio$1 " "$WORK/table" || fail "no table row for radio $1"; }
head -1 "$WORK/table" | grep -q "^Port  *Model  *Version  *Result  *Time$" || fail "table header: $(head -1 "$WORK/table")"
[ "$(wc -l <"$WORK/table")" -eq 5 ] || fail "the table is not a header and four rows"
for n in 1 2 3 4; do
    [ "$(sed -n "$((n + 1))p" "$WORK/table" | cut -d' ' -f1)" = "$WORK/radio$n" ] || fail "row $n is not radio $n"
done
for n in 1 2; do
    row $n | grep -Eq "RQ7700 +Z700 +written and verified +[0-9]+\.[0-9] s$" || fail "radio $n: $(row $n)"
done
row 3 | grep -q "KM99 .* refused: another model " || fail "radio 3: $(row 3)"
row 4 | grep -q "RQ7700 .* failed: The radio did not answer block 0x0B50-0x0B5F in 3 tries; partly written, backup " || fail "radio 4: $(row 4)"
# Each radio's own messages under its port.
expect_text err "$WORK/radio3: Model type is wrong." "the refused radio's message"
expect_text err "$WORK/radio4: The radio did not answer block 0x0B50-0x0B5F in 3 tries." "the silent radio's message"
expect_text err "    The radio is partly written" "the silent radio's message"
expect_text err "$WORK/radio1: Write Data Completed." "a written radio's message"

# Written radios hold exactly the image that was sent, and what the file says.
sent=$(ls "$B"/*[0-9]-write.img)
[ "$(wc -l <<<"$sent")" -eq 3 ] || fail "not one write image for each radio that was read: $sent"
for img in $sent; do
    cmp -s -n "$written" "$img" "$WORK/mem1.bin" || fail "radio 1 does not hold the image sent ($img)"
done
cmp -s -n "$written" "$WORK/mem1.bin" "$WORK/mem2.bin" || fail "radios 1 and 2 differ"
cmp -s -n "$written" "$WORK/mem1.bin" "$WORK/before1.bin" && fail "the write did not change radio 1"
cli read --port "$WORK/radio2" --out "$WORK/r2.dat" --yes
expect_rc 0 "read back radio 2"
for g in A B C D E F; do
    [ "$(channels_of "$WORK/r2.dat" $g)" = "$(channels_of "$WORK/new.dat" $g)" ] || fail "radio 2, group $g"
done

# The refused radio is untouched: no write frame ever went to it.
cmp -s "$WORK/mem3.bin" "$WORK/before3.bin" || fail "the refused radio changed"
if grep -q '^\[3\] pc: *57' "$WORK/sim.err"; then fail "a write frame went to the refused radio"; fi

# The silent radio took the first 180 frames and nothing after; its backup holds what it had.
cut=$((16 + 180 * 16))
cmp -s -n "$cut" "$WORK/mem4.bin" "$WORK/mem1.bin" || fail "radio 4: the frames it took are not what was sent"
cmp -s -i "$cut" -n $((written - cut)) "$WORK/mem4.bin" "$WORK/before4.bin" || fail "radio 4 took more than it acknowledged"
name=$(row 4 | sed 's/.*partly written, backup \([^ ]*\) .*/\1/')
[ -f "$B/$name.img" ] || fail "the named backup $name is not there"
cmp -s -n "$written" "$B/$name.img" "$WORK/before4.bin" || fail "the named backup is not what radio 4 held"

# A port named twice is a mistake; a single --port writes as it always did.
cli write "$WORK/new.dat" --port "$WORK/radio1" --port "$WORK/radio1" --yes
[ "$RC" -eq 2 ] || fail "a port named twice: exit status $RC"
expect_text err "named twice" "a port named twice"
cli write "$WORK/new.dat" --port "$WORK/radio2" --yes
expect_rc 0 "single write"
grep -q "^Port " "$WORK/out" && fail "a single write printed the table"
expect_text out "Write Data Completed." "single write"

# Another band and an incompatible version are refused alike, each with its own reason.
timeout 110 "$RQ_SIM" --count 2 --link-prefix "$WORK/odd" --memory-prefix "$WORK/omem" --log \
    --radio 1 --band 1 --radio 2 --radio-version Z800 >"$WORK/osim.out" 2>"$WORK/osim.err" &
SIM_PIDS+=($!)
for i in $(seq 50); do [ -L "$WORK/odd2" ] && break; sleep 0.1; done
cp "$WORK/omem1.bin" "$WORK/obefore1.bin"
cp "$WORK/omem2.bin" "$WORK/obefore2.bin"
cli write "$WORK/new.dat" --port "$WORK/odd1" --port "$WORK/odd2" --yes
[ "$RC" -eq 1 ] || fail "refused radios: exit status $RC"
grep -F "$WORK/odd1 " "$WORK/out" | grep -q "refused: another band" || fail "band: $(cat "$WORK/out")"
grep -F "$WORK/odd2 " "$WORK/out" | grep -q "Z800 .* refused: incompatible version" || fail "version: $(cat "$WORK/out")"
cmp -s "$WORK/omem1.bin" "$WORK/obefore1.bin" || fail "the radio of another band changed"
cmp -s "$WORK/omem2.bin" "$WORK/obefore2.bin" || fail "the radio of another version changed"
if grep -q 'pc: *57' "$WORK/osim.err"; then fail "a write frame went to a refused radio"; fi
# The same in Chinese: the table's words and each radio's messages.
cli write "$WORK/new.dat" --port "$WORK/odd1" --port "$WORK/odd2" --yes --lang zh
[ "$RC" -eq 1 ] || fail "refused radios, Chinese: exit status $RC"
head -1 "$WORK/out" | grep -q "^端口  *机型  *版本  *结果  *用时$" || fail "Chinese header: $(head -1 "$WORK/out")"
grep -F "$WORK/odd1 " "$WORK/out" | grep -q "已拒绝：频段不同" || fail "Chinese band: $(cat "$WORK/out")"
expect_text err "$WORK/odd1: 频段类型错误。" "the refused radio's message in Chinese"

# Ctrl-C stops every radio safely: each gets the end frame, the table says where each
# stands, the status is 130.
timeout 110 "$RQ_SIM" --count 2 --pace --link-prefix "$WORK/paced" --memory-prefix "$WORK/pmem" --log \
    >"$WORK/psim.out" 2>"$WORK/psim.err" &
SIM_PIDS+=($!)
for i in $(seq 50); do [ -L "$WORK/paced2" ] && break; sleep 0.1; done
"$RQ_CLI" write "$WORK/new.dat" --port "$WORK/paced1" --port "$WORK/paced2" --no-backup --yes --root "$ROOT" \
    >"$WORK/bg.out" 2>"$WORK/bg.err" </dev/null &
cli_pid=$!
for i in $(seq 200); do
    [ "$(grep -c '^\[1\] pc: *57 ' "$WORK/psim.err")" -ge 5 ] &&
        [ "$(grep -c '^\[2\] pc: *57 ' "$WORK/psim.err")" -ge 5 ] && break
    sleep 0.1
done
kill -INT "$cli_pid"
for i in $(seq 150); do kill -0 "$cli_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$cli_pid" 2>/dev/null && { kill -9 "$cli_pid"; fail "the fleet write did not stop"; }
RC=0
wait "$cli_pid" || RC=$?
[ "$RC" -eq 130 ] || { cat "$WORK/bg.err" >&2; fail "a stopped fleet write: exit status $RC"; }
for n in 1 2; do
    grep -F "$WORK/paced$n " "$WORK/bg.out" | grep -q "stopped; partly written, no backup" ||
        { cat "$WORK/bg.out" >&2; fail "paced radio $n is not reported stopped and partly written"; }
    [ "$(grep "^\[$n\] pc:" "$WORK/psim.err" | tail -1 | tr -s ' ')" = "[$n] pc: 45" ] ||
        fail "paced radio $n did not get the end frame"
done

# The simulator's own mistakes: one link for many radios, a radio past the count.
for args in "--count 2 --link $WORK/x" "--count 2 --memory $WORK/x.bin" "--count 2 --radio 3 --model KM99"; do
    # shellcheck disable=SC2086
    RC=0
    timeout 10 "$RQ_SIM" $args >"$WORK/sim-usage.out" 2>"$WORK/sim-usage.err" || RC=$?
    [ "$RC" -eq 2 ] || fail "rq7700-sim $args: exit status $RC"
    [ ! -s "$WORK/sim-usage.out" ] || fail "rq7700-sim $args printed a device"
done
echo "fleet: ok"
