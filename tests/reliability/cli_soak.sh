#!/usr/bin/env bash
# The end-to-end soak (./test.sh --soak only): a few dozen writes of rq7700-cli to
# rq7700-sim --pace on pseudo-terminals, each with random faults drawn from the whole of
# the simulator's --fault list.
#
# The invariant: a write that exits 0 left the radio's memory (all 8192 bytes) exactly as
# the same write leaves it on a line without faults; a write that does not exits with a
# failure status and says why (more than the questions it answered), and that the radio
# is partly written when its memory is no longer what it held. A success over any other
# memory is a false outcome: it is told at once, the soak goes on, and it ends with
# status 1.
#
# Every draw comes from the seed (printed first) through a generator of the script's
# own, so a seed gives the same faults, modes and answers again. The line's timing is
# real, so the same schedule can end differently when the machine is busier.
#
# usage: cli_soak.sh BUILD_DIR [WRITES] [SEED]
set -u
build=${1:-build}
writes=${2:-36}
seed=${3:-$(($(date +%s%N) / 1000 % 4294967296))}
[[ "$writes" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]] || {
    echo "usage: cli_soak.sh BUILD_DIR [WRITES] [SEED]" >&2
    exit 2
}
export RQ_CLI="$build/bin/rq7700-cli" RQ_SIM="$build/bin/rq7700-sim"
source "$(dirname "$0")/../cli/link_helpers.bash"
export RQ7700_BACKUP_DIR="$WORK/backups"
# A write with the backup read, retries and a verifying read takes well over a minute
# at line speed when faults make it wait; neither side may be cut off by its time limit.
export SIM_TIMEOUT=400
CLI_LIMIT=360

# xorshift32. Not bash's RANDOM: a command substitution reseeds that from the clock, and
# its sequence differs between bash versions. rnd N sets R to 0..N-1.
rng=$(((seed ^ 0x9E3779B9) & 0xFFFFFFFF))
[ "$rng" -ne 0 ] || rng=1
rnd() {
    rng=$((rng ^ ((rng << 13) & 0xFFFFFFFF)))
    rng=$((rng ^ (rng >> 17)))
    rng=$((rng ^ ((rng << 5) & 0xFFFFFFFF)))
    R=$((rng % $1))
}

# The file written differs from the factory memory nearly everywhere (every channel of
# all six groups with its own frequency and tones), so a block left unwritten or written
# twice in the wrong place cannot go unseen because it happened to hold the same bytes.
timeout 30 "$RQ_CLI" new "$WORK/soak.dat" >/dev/null || fail "new"
tones=(67.0 71.9 88.5 100.0 123.0 151.4 192.8 250.3)
{
    echo "Location,Frequency,Tone,rToneFreq,cToneFreq"
    for ch in $(seq 360); do
        hz=$((28000000 + ((ch * 37) % 339 + 1) * 5000))
        printf '%d,%d.%06d,Tone,%s,%s\n' "$ch" $((hz / 1000000)) $((hz % 1000000)) \
            "${tones[ch % 8]}" "${tones[(ch / 8) % 8]}"
    done
} >"$WORK/soak.csv"
timeout 30 "$RQ_CLI" import-csv "$WORK/soak.csv" "$WORK/soak.dat" >/dev/null || fail "import-csv"

modes=("" "--no-backup" "--verify" "--verify --no-backup")

# What each way of writing leaves in a radio on a clean, unpaced line.
for m in "${!modes[@]}"; do
    start_sim "ref$m" --memory "$WORK/ref$m.bin"
    # shellcheck disable=SC2086  # the mode is zero, one or two options
    cli write --port "$SIM_DEV" "$WORK/soak.dat" --yes ${modes[m]}
    kill "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null
    expect_rc 0 "the write without faults (${modes[m]:-with the backup read})"
done
start_sim factory --memory "$WORK/factory.bin"
kill "$SIM_PID" 2>/dev/null
wait "$SIM_PID" 2>/dev/null
cmp -s "$WORK/factory.bin" "$WORK/ref0.bin" && fail "the write without faults changed nothing"
changed=0
for b in $(seq 0 511); do
    cmp -s -i $((16 * b)) -n 16 "$WORK/factory.bin" "$WORK/ref0.bin" || changed=$((changed + 1))
done

# One fault on the reply to a block: a write block (0x0010-0x1DDF, 16 bytes) near the
# focus, now and then rounded down to the 64-byte block a read asks for there (the
# backup read and the verifying read meet it too).
block_fault() {
    local kind addr times=""
    rnd 8
    local block=$((focus + R - 2))
    ((block < 0)) && block=0
    ((block > 476)) && block=476
    addr=$((0x10 + 16 * block))
    rnd 4
    [ "$R" -eq 0 ] && addr=$((addr / 64 * 64))
    rnd 10
    case $R in 7 | 8) rnd 3; times=":$((R + 2))" ;; 9) times=":always" ;; esac
    addr=$(printf '0x%04X' "$addr")
    local kinds=(drop corrupt-payload corrupt-checksum wrong-address wrong-length stray-ack garbage
        identity-reply version-reply echo-frame late-ack double-ack double-ack stray stray)
    rnd ${#kinds[@]}
    kind=${kinds[R]}
    case $kind in
        late-ack)
            # Mostly just inside or just past the 300 ms reply time-out.
            rnd 3
            if [ "$R" -eq 0 ]; then rnd 600; else rnd 61; R=$((270 + R)); fi
            F="late-ack=$addr:$R$times" ;;
        double-ack)
            # The second 0x06 at any gap, most often a few milliseconds after the first.
            rnd 3
            case $R in 0) rnd 21 ;; 1) rnd 601 ;; 2) rnd 3001 ;; esac
            F="double-ack=$addr:$R$times" ;;
        stray)
            rnd 2
            if [ "$R" -eq 0 ]; then F="stray=0x06@$addr$times"; else
                rnd 256
                F="stray=$(printf '0x%02X' "$R")@$addr$times"
            fi ;;
        *) F="$kind=$addr$times" ;;
    esac
}

ok=0 failed=0 false_outcomes=0 failed_but_written=0 silent=0 hung=0
declare -A kind_count
start=$(date +%s)
echo "cli soak: $writes writes, seed $seed ($changed of 512 blocks differ from the factory memory)" >&2
for i in $(seq "$writes"); do
    rnd 477
    focus=$R
    faults=()
    rnd 4
    for _ in $(seq $((R + 1))); do
        block_fault
        faults+=("$F")
    done
    # Faults of the whole exchange, now and then.
    rnd 5; [ "$R" -eq 0 ] && { rnd 3001; faults+=("restart-after-end=$R"); }
    rnd 10; [ "$R" -eq 0 ] && { rnd 3; faults+=("silent-handshakes=$((R + 1))"); }
    rnd 10; [ "$R" -eq 0 ] && { rnd 2; faults+=("silent-identity=$((R + 1))"); }
    rnd 12; [ "$R" -eq 0 ] && { rnd 600; faults+=("close-after=$R"); }
    rnd 15; [ "$R" -eq 0 ] && faults+=("echo")
    rnd ${#modes[@]}
    mode=$R
    rnd 3
    retry=()
    [ "$R" -gt 0 ] && retry=(--retry "$R")

    args=()
    for f in "${faults[@]}"; do
        args+=(--fault "$f")
        k=${f%%=*}
        kind_count[$k]=$((${kind_count[$k]:-0} + 1))
    done
    told="${modes[mode]:-backup read}${retry[*]:+ ${retry[*]}}: ${faults[*]}"
    start_sim "w$i" --pace --memory "$WORK/w$i.bin" "${args[@]}"
    t0=$(date +%s)
    RC=0
    # shellcheck disable=SC2086
    timeout "$CLI_LIMIT" "$RQ_CLI" write --port "$SIM_DEV" "$WORK/soak.dat" --yes ${modes[mode]} \
        "${retry[@]}" --root "$ROOT" >"$WORK/out$i" 2>"$WORK/err$i" </dev/null || RC=$?
    kill "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null
    secs=$(($(date +%s) - t0))
    if cmp -s "$WORK/w$i.bin" "$WORK/ref$mode.bin"; then holds=file; else holds=other; fi
    if [ "$RC" -eq 124 ]; then
        outcome="HUNG (no end after $CLI_LIMIT s)"
        hung=$((hung + 1))
    elif [ "$RC" -eq 0 ] && [ "$holds" = file ]; then
        outcome="completed, the radio holds the file"
        ok=$((ok + 1))
    elif [ "$RC" -eq 0 ]; then
        outcome="FALSE: completed, but the radio holds something else"
        false_outcomes=$((false_outcomes + 1))
    else
        failed=$((failed + 1))
        [ "$holds" = file ] && failed_but_written=$((failed_but_written + 1))
        # What it said, without the questions and their answers: a reason must be left.
        said=$(grep . "$WORK/err$i" | grep -vF -e ' -> ' -e 'Write data to radio.' -e 'Search for communication' |
            tr '\n' '|' | sed 's/|$//; s/|/ | /g')
        if [ -z "$said" ]; then
            outcome="FAILED WITHOUT A REASON ($RC)"
            silent=$((silent + 1))
        elif ! cmp -s "$WORK/w$i.bin" "$WORK/factory.bin" && ! grep -qF "partly written" "$WORK/err$i"; then
            outcome="FAILED WITHOUT SAYING THE RADIO WAS CHANGED ($RC): ${said:0:300}"
            silent=$((silent + 1))
        else
            outcome="failed ($RC): ${said:0:300}"
        fi
    fi
    echo "  write $i ($told) ${secs} s -> $outcome" >&2
done
kinds_told=""
for k in $(printf '%s\n' "${!kind_count[@]}" | sort); do kinds_told+=" $k ${kind_count[$k]},"; done
echo "cli soak: seed $seed, $writes writes in $(($(date +%s) - start)) s: $ok completed and true," \
    "$failed reported failures ($failed_but_written of them with the file written all the same)," \
    "$false_outcomes false, $silent failed without saying what, $hung hung" >&2
echo "cli soak: faults drawn:${kinds_told%,}" >&2
[ $((false_outcomes + silent + hung)) -eq 0 ] || fail "seed $seed: $false_outcomes false, $silent unsaid, $hung hung"
