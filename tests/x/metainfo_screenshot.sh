#!/usr/bin/env bash
# Takes the screenshot software centres show (packaging/screenshot-main-window.png): the
# desktop program on an X display of its own, in English, with a channel list of the
# 10-metre band open in its channel window, the main window alone without the desktop.
#   tests/x/metainfo_screenshot.sh BUILD_DIR OUT.png
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
png=$(realpath -m "${2:?usage: metainfo_screenshot.sh BUILD_DIR OUT.png}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rq7700-shot.XXXXXX")
. "$here/display.sh"
x_setup metainfo-screenshot "import convert" "$1" "$scratch" en
trap 'x_stop; rm -rf "$scratch"' EXIT

# A club's list: the calling channel, simplex channels and repeaters with their shift and
# tone, in group A.
cat >"$scratch/club.csv" <<'EOF'
Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,NbAnl
1,29.600000,,0.000000,,88.5,88.5,0
2,29.520000,-,0.100000,Tone,103.5,88.5,0
3,29.540000,-,0.100000,Tone,88.5,88.5,0
4,29.560000,-,0.100000,Tone,146.2,88.5,0
5,29.580000,-,0.100000,TSQL,100.0,100.0,0
6,29.620000,-,0.100000,Tone,110.9,88.5,0
7,29.640000,-,0.100000,Tone,151.4,88.5,0
8,29.660000,-,0.100000,Tone,162.2,88.5,0
9,29.680000,-,0.100000,Tone,123.0,88.5,0
10,29.300000,,0.000000,,88.5,88.5,1
11,29.310000,,0.000000,,88.5,88.5,1
12,28.305000,,0.000000,,88.5,88.5,1
13,29.250000,,0.000000,,88.5,88.5,1
14,29.270000,,0.000000,,88.5,88.5,1
EOF
"$build/bin/rq7700-cli" new "$scratch/club.dat" >/dev/null &&
    "$build/bin/rq7700-cli" import-csv "$scratch/club.csv" "$scratch/club.dat" --replace-groups >/dev/null ||
    { echo "metainfo-screenshot: the channel list was not made" >&2; exit 1; }

root="$scratch/root"
mkdir -p "$root/language"
printf '[language]\nIsFirstRun=0\nCurrentLanguage=1\ncomPort=sim\n' >"$root/language/mysetup.ini"
QT_QPA_PLATFORM=xcb RQ7700_SIM_MEMORY="$scratch/radio.bin" RQ7700_BACKUP_DIR="$scratch/backups" \
    "$build/bin/rq7700" --root "$root" "$scratch/club.dat" >"$scratch/rq7700.log" 2>&1 &
program=$!
# The main window's title is the document's: "Omvarde[band][File Name:club.dat]". The
# program builds its main window more than once while it starts; the last one stays.
find_window() { xdotool search --onlyvisible --name 'File Name:club\.dat' 2>/dev/null | tail -1; }
window=""
for _ in $(seq 150); do
    window=$(find_window)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "metainfo-screenshot: no window" >&2; cat "$scratch/rq7700.log" >&2; exit 1; }
sleep 3
window=$(find_window)
# The window alone, without the window manager's frame; without the time stamps, so that
# the same picture gives the same bytes.
timeout 60 import -window "$window" "$scratch/shot.png" &&
    convert "$scratch/shot.png" +repage -strip -define png:exclude-chunks=date,time "$png" ||
    { echo "metainfo-screenshot: no screenshot" >&2; exit 1; }
identify "$png"
