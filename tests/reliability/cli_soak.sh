#!/usr/bin/env bash
# The end-to-end soak (./test.sh --soak only): a few dozen writes of rq7700-cli to
# rq7700-sim --pace, each with random faults on the line. A write that exits 0 must have
# left the radio holding exactly what it sent; any other write must fail and say so.
# usage: cli_soak.sh BUILD_DIR [WRITES] [SEED]
set -u
build=${1:-build}
writes=${2:-30}
seed=${3:-$(date +%s)}
export RQ_CLI="$build/bin/rq7700-cli" RQ_SIM="$build/bin/rq7700-sim"
export RQ7700_BACKUP_DIR
RQ7700_BACKUP_DIR=$(mktemp -d "${TMPDIR:-/tmp}/rqsoak-backups.XXXXXX")
source "$(dirname "$0")/../cli/link_helpers.bash"
B="$RQ7700_BACKUP_DIR"
same_written() { cmp -s -i 16 -n 7632 "$1" "$2"; }
newest() { ls -t "$B"/$1 2>/dev/null | head -1; }

RANDOM=$seed
echo "cli soak: $writes writes, seed $seed" >&2
timeout 30 "$RQ_CLI" new "$WORK/new.dat" >/dev/null || fail "new"
kinds=(drop corrupt-payload corrupt-checksum stray-ack garbage identity-reply version-reply echo-frame
       late-ack double-ack double-ack stray stray)
ok=0 failed=0 start=$(date +%s)
for i in $(seq "$writes"); do
    focus=$((RANDOM % 470))
    args=() told=""
    for _ in $(seq $((1 + RANDOM % 3))); do
        k=${kinds[RANDOM % ${#kinds[@]}]}
        off=$((RANDOM % 6))
        a=$(printf '0x%04X' $((0x10 + 16 * ((focus + off) % 476))))
        case $k in
            late-ack) f="late-ack=$a:$((270 + RANDOM % 60))" ;;
            double-ack) f="double-ack=$a:$((RANDOM % 120))" ;;
            stray) if [ $((RANDOM % 2)) -eq 0 ]; then f="stray=6@$a"; else f="stray=$((RANDOM % 256))@$a"; fi ;;
            *) f="$k=$a" ;;
        esac
        args+=(--fault "$f"); told+=" $f"
    done
    [ $((RANDOM % 6)) -eq 0 ] && { f="restart-after-end=$((RANDOM % 3000))"; args+=(--fault "$f"); told+=" $f"; }
    case $((i % 3)) in 0) how=(--no-backup) ;; 1) how=() ;; 2) how=(--verify) ;; esac
    start_sim "soak$i" --pace --memory "$WORK/soak$i.bin" "${args[@]}"
    CLI_TIMEOUT=120 cli write --port "$SIM_DEV" "$WORK/new.dat" --yes "${how[@]}"
    kill "$SIM_PID" 2>/dev/null; wait "$SIM_PID" 2>/dev/null
    if [ "$RC" -eq 0 ]; then
        same_written "$WORK/soak$i.bin" "$(newest '*[0-9]-write.img')" ||
            fail "write $i (${how[*]}$told) claimed success over a wrong radio"
        ok=$((ok + 1))
    else
        grep -q . "$WORK/err" || fail "write $i (${how[*]}$told) failed without a word"
        failed=$((failed + 1))
    fi
    echo "  write $i:${how[*]:+ ${how[*]}}$told -> $([ "$RC" -eq 0 ] && echo completed || echo "failed ($RC)")" >&2
done
rm -rf "$B"
echo "cli soak: $writes writes in $(( $(date +%s) - start )) s, $ok completed and true, $failed reported failures, none false" >&2
