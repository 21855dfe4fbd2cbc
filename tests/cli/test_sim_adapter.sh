#!/usr/bin/env bash
# rq7700-sim --adapter-latency: replies held as a USB serial adapter with a latency timer
# holds them, and the program's exchanges still complete through it.
source "$(dirname "$0")/link_helpers.bash"

# --- byte by byte: a short reply waits the whole timer; a long one leaves a full buffer
# at once and holds only its tail ---
start_sim slow --adapter-latency 400
python3 - "$WORK/slow" >"$WORK/timing" <<'PY' || fail "the timing probe failed"
import os, select, sys, time, tty
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
tty.setraw(fd)
def exchange(frame):
    # Every byte of the reply with the time it arrived, until the line is quiet for 1.5 s.
    start = time.monotonic()
    os.write(fd, frame)
    got = []
    while select.select([fd], [], [], 1.5)[0]:
        data = os.read(fd, 4096)
        got += [time.monotonic() - start] * len(data)
    return got
ack = exchange(b"PROGRAM")
block = exchange(b"R\x00\x00\x40")
print("ack", len(ack), "%.3f" % min(ack) if ack else "-")
print("block", len(block), sum(t < 0.4 for t in block), "%.3f" % max(block) if block else "-")
PY
read -r _ n first <<<"$(grep '^ack ' "$WORK/timing")"
[ "$n" = 1 ] || fail "the handshake's acknowledge came as $n bytes"
awk -v t="$first" 'BEGIN { exit !(t >= 0.4) }' || fail "the acknowledge came after $first s, before the 400 ms timer ran out"
read -r _ total early last <<<"$(grep '^block ' "$WORK/timing")"
[ "$total" -gt 62 ] || fail "the data reply came as $total bytes"
[ "$early" = 62 ] || fail "$early bytes of the data reply came before the timer ran out, not the full buffer of 62"
awk -v t="$last" 'BEGIN { exit !(t >= 0.4) }' || fail "the tail of the data reply came after $last s"

# --- the program through such an adapter: a read and a write complete, only slower ---
start_sim adapter --adapter-latency 5 --memory "$WORK/radio.bin"
cli read --port "$WORK/adapter" --out "$WORK/r.dat" --yes
expect_rc 0 "a read through a 5 ms adapter"
cli write --port "$WORK/adapter" "$WORK/r.dat" --no-backup --yes
expect_rc 0 "a write through a 5 ms adapter"
echo "ok"
