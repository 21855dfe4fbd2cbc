#!/usr/bin/env bash
# "new" for both bands, compared whole with the committed data files in tests/data/
# (hex dumps in the form of od -Ax -tx1 -v -w16). The serial number is today's date, so
# it is checked for its form and then set to 00000000 before the comparison.
# RQ_UPDATE_GOLDEN=1 rewrites the committed dumps instead; review them with git diff.
source "$(dirname "$0")/cli_helpers.bash"

DATA="$(cd "$(dirname "$0")/../data" && pwd)"
SERIAL_AT=18028  # ModelInfo.SerialNumber, 8 characters

for band in 0 1; do
    golden="$DATA/new_band$band.hex"
    run new "$WORK/new$band.dat" --band "$band"
    expect_rc 0 "new --band $band"
    serial=$(dd if="$WORK/new$band.dat" bs=1 skip=$SERIAL_AT count=8 2>/dev/null)
    [[ "$serial" =~ ^[0-9]{8}$ ]] || fail "new --band $band: serial number '$serial' is not eight digits"
    printf '00000000' | dd of="$WORK/new$band.dat" bs=1 seek=$SERIAL_AT conv=notrunc 2>/dev/null
    od -Ax -tx1 -v -w16 "$WORK/new$band.dat" >"$WORK/new$band.hex"
    if [ "${RQ_UPDATE_GOLDEN:-}" = 1 ]; then
        cp "$WORK/new$band.hex" "$golden"
        echo "rewrote $golden" >&2
        continue
    fi
    [ -f "$golden" ] || fail "$golden is missing; RQ_UPDATE_GOLDEN=1 writes it"
    diff "$golden" "$WORK/new$band.hex" | head -20 >&2
    cmp -s "$golden" "$WORK/new$band.hex" \
        || fail "new --band $band differs from $(basename "$golden") (RQ_UPDATE_GOLDEN=1 rewrites it)"
done
exit 0
