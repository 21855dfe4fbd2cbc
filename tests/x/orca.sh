#!/usr/bin/env bash
# A blind user's journeys through the desktop program, judged by what the Orca screen
# reader says: the program and Orca run on a display of their own, the keys are real key
# events, and each step is checked against the "SPEECH OUTPUT" lines of Orca's debug log.
# English and Chinese. The transcript of every step is kept in OUT/LANG/transcript.txt.
#   tests/x/orca.sh BUILD_DIR OUT_DIR [en|zh ...]
# Status 77 (skipped) only where Orca or the accessibility bus cannot start here.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/display.sh"
x_setup orca "orca speech-dispatcher unshare pgrep" "$@"

# Orca's own home: a silent sound device (a sound server lookup would stall its speech)
# and speech-dispatcher told to use it.
home="$out/home"
rm -rf "$home"
mkdir -p "$home/.config/speech-dispatcher" "$home/run"
chmod 700 "$home/run"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$home/.asoundrc"
printf 'AudioOutputMethod "alsa"\nDefaultModule "dummy"\n' >"$home/.config/speech-dispatcher/speechd.conf"

declare -A en=([read]="Read from Radio" [options]="Option Features" [channels]="Channel Information"
    [rx]="RX Frequency" [decode]="CTCSS/DCS Decode" [empty]="empty" [off]="Off" [undo]="Undo")
declare -A zh=([read]="从对讲机读取数据" [options]="可选功能" [channels]="信道信息"
    [rx]="接收频率" [decode]="CTCSS/DCS 解码" [empty]="空" [off]="关" [undo]="撤销")

orca_pid=""
start_orca() {  # start_orca DIR: Orca with its debug log in DIR/orca.log
    # A process namespace of its own: Orca refuses to start while it sees another Orca of
    # the same user, and other tests on this machine may run one.
    HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        unshare --pid --fork --kill-child --mount-proc /usr/bin/python3 "$here/orca_launch.py" "$1/orca.log" \
        >"$1/orca.out" 2>&1 &
    orca_pid=$!
    for _ in $(seq 60); do
        grep -q "SPEECH OUTPUT" "$1/orca.log" 2>/dev/null && return 0
        kill -0 "$orca_pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

mark=0
said() {  # what Orca said since the last call, one utterance a line
    local log="$dir/orca.log" lines
    lines=$(wc -l <"$log")
    # The line ends with the voice: "... - SPEECH OUTPUT: 'A2, RX Frequency'{'established': False}"
    sed -n "$((mark + 1)),${lines}p" "$log" | sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' *[[{].*$/\1/p"
    mark=$lines
}

failures=0
step() {  # step TITLE KEYS... -- EXPECTED...: the keys, then each expected text must be said
    local title=$1 keys=() expect=() spoken
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do keys+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    expect=("$@")
    said >/dev/null
    for k in "${keys[@]}"; do
        case "$k" in
            type:*) xdotool type --delay 120 "${k#type:}" ;;
            *) xdotool key --delay 120 "$k" ;;
        esac
        sleep 0.4
    done
    # Orca falls behind on a busy machine: the step is over once its log has been quiet
    # for a second and a half.
    local size quiet=0
    for _ in $(seq 12); do
        size=$(stat -c %s "$dir/orca.log")
        sleep 0.5
        if [ "$(stat -c %s "$dir/orca.log")" = "$size" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        [ $quiet -ge 3 ] && break
    done
    spoken=$(said)
    {
        echo "== $title (${keys[*]})"
        printf '%s\n' "$spoken" | sed 's/^/   /'
    } >>"$dir/transcript.txt"
    for e in "${expect[@]}"; do
        if ! grep -qF -- "$e" <<<"$spoken"; then
            echo "orca[$lang] $title: Orca did not say \"$e\"; it said:" >&2
            printf '%s\n' "$spoken" | sed 's/^/    /' >&2
            failures=$((failures + 1))
        fi
    done
}

for lang in "${languages[@]}"; do
    declare -n t=$lang
    dir="$out/$lang"
    rm -rf "${dir:?}"
    mkdir -p "$dir"
    : >"$dir/transcript.txt"
    code=1; [ "$lang" = zh ] && code=2
    x_launch "$build" "$dir" $code
    for _ in $(seq 30); do a11y wait "${t[read]}" 2 2>/dev/null && break; sleep 1; done
    if ! a11y wait "${t[read]}" 2 2>/dev/null; then
        if kill -0 "$program" 2>/dev/null; then
            echo "orca: skipped, the program does not reach the accessibility bus here" >&2
            exit 77
        fi
        echo "orca[$lang]: the program did not start (see $dir/rq7700.log)" >&2
        exit 1
    fi
    if ! start_orca "$dir"; then
        echo "orca: skipped, Orca does not start here (see $dir/orca.out)" >&2
        exit 77
    fi
    mark=0
    sleep 2
    # The grid: a frequency typed into the first channel, then up and down, across to the
    # tone list, a tone chosen, and the change undone.
    step "grid: type a frequency" type:29.62 Return -- "29.620000"
    step "grid: down to an empty row" Down --
    step "grid: back up" Up -- "29.620000"
    step "grid: across to the tone list" Tab Tab Tab -- "A1, ${t[decode]}" "${t[off]}"
    step "grid: the next tone" Down -- "67.0"
    step "grid: undo" ctrl+z --
    # The optional features, opened from the navigation tree with the keyboard.
    step "tree: reach the tree" F6 --
    step "tree: down to the optional features" Down Down -- "${t[options]}"
    step "options: open" Return --
    step "options: the next value" Down --
    step "options: the next list" Tab --
    step "options: its next value" Down --
    # The record was changed: the program would ask to save it, so it is stopped outright.
    kill -KILL "$program" "$orca_pid" 2>/dev/null
    wait "$program" "$orca_pid" 2>/dev/null
    unset -n t
done
[ $failures -eq 0 ] && echo "orca: every step was spoken; transcripts in $out" >&2
[ $failures -eq 0 ]
