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
# ORCA_JOURNEYS names the groups of journeys to take, in order; "all" adds to the usual
# ones those that were heard right from the start and cost time on every run.
usual="menus core dialogs"
journeys_wanted=${ORCA_JOURNEYS:-$usual}
[ "$journeys_wanted" = all ] && journeys_wanted="$usual noradio questions files"
read -ra journeys <<<"$journeys_wanted"

# Orca's own home: a silent sound device (a sound server lookup would stall its speech)
# and speech-dispatcher told to use it.
home="$out/home"
rm -rf "$home"
mkdir -p "$home/.config/speech-dispatcher" "$home/run"
chmod 700 "$home/run"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$home/.asoundrc"
printf 'AudioOutputMethod "alsa"\nDefaultModule "dummy"\n' >"$home/.config/speech-dispatcher/speechd.conf"

declare -A en=([read]="Read from Radio" [options]="Option Features" [messages]="Local Information"
    [identity]="Embedded Message" [rx]="RX Frequency" [tx]="TX FreQuency" [decode]="CTCSS/DCS Decode"
    [scan]="Scan" [add]="Add" [del]="Del" [empty]="empty" [off]="Off" [undo]="Undo: " [redo]="Redo: "
    [line1]="Line 1" [line2]="Line 2" [area]="Area Code" [serial]="Serial Number" [saveas]="Save As"
    [askread]="Read data from radio." [readdone]="Read Data Completed."
    [askwrite]="Write data to radio." [writedone]="Write Data Completed."
    [undoitem]="Undo" [new]="New" [verify]="Verify Writes" [checked]="checked" [unchecked]="not checked"
    [printgroup]="Channel Information - Group 1" [start]="Start" [end]="End" [batch]="Batch Write"
    [savequestion]="File has been modify,save it now?" [yes]="Yes" [no]="No" [cancel]="Cancel"
    [connection]="Check Connection. Retry or Cancel?" [noradio]="No radio answered"
    [search]="Search for communication setting" [check]="reading the radio again to check"
    [portdialog]="Communication Port" [open]="Open" [tooshort]="is too short to be a data file")
declare -A zh=([read]="从对讲机读取数据" [options]="可选功能" [messages]="本机信息"
    [identity]="嵌入信息" [rx]="接收频率" [tx]="发射频率" [decode]="CTCSS/DCS 解码"
    [scan]="扫描" [add]="添加" [del]="删除" [empty]="空" [off]="关" [undo]="撤销：" [redo]="重做："
    [line1]="第一行" [line2]="第二行" [area]="销售区号" [serial]="序列号" [saveas]="另存为"
    [askread]="从对讲机读取数据。" [readdone]="读取数据完成。"
    [askwrite]="向对讲机写入数据。" [writedone]="写入数据完成。"
    [undoitem]="撤销" [new]="新建" [verify]="写入后校验" [checked]="已选中" [unchecked]="未选中"
    [printgroup]="信道信息-组1" [start]="开始" [end]="终止" [batch]="批量写入"
    [savequestion]="当前文件已被修改，是否现在保存？" [yes]="是" [no]="否" [cancel]="取消"
    [connection]="检测连接。重试或取消？" [noradio]="所尝试的端口设置上均无对讲机应答"
    [search]="正在匹配串口配置" [check]="正在再次读取对讲机以核对"
    [portdialog]="通讯端口" [open]="打开" [tooshort]="太短，不是数据文件")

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
spoken_since() {  # what Orca has said since the mark, one utterance a line
    # An utterance ends with its voice: "... - SPEECH OUTPUT: 'A2, RX Frequency'{'established': False}"
    # An utterance may run over several lines (a message box's text); it is put on one.
    tail -n +"$((mark + 1))" "$dir/orca.log" |
        perl -0777 -ne "while (/ - SPEECH OUTPUT: '(.*?)' *[\[{]/sg) { (my \$u = \$1) =~ s/\n\s*/ /g; print \"\$u\n\" }"
}

all_said() {  # all_said SPOKEN EXPECTED...: whether every expected text is in SPOKEN
    local spoken=$1 e
    shift
    for e in "$@"; do grep -qF -- "$e" <<<"$spoken" || return 1; done
}

failures=0
# step TITLE KEYS... -- EXPECTED...: the keys, then each expected text must be said. A key
# "type:TEXT" types TEXT; "wait:SECONDS" gives a long step (a transfer) that long to say
# everything expected, instead of six seconds.
step() {
    local title=$1 keys=() expect=() spoken limit=12
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do keys+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    expect=("$@")
    mark=$(wc -l <"$dir/orca.log")
    for k in "${keys[@]}"; do
        case "$k" in
            type:*) xdotool type --delay 120 "${k#type:}" ;;
            wait:*) limit=$((${k#wait:} * 2)); continue ;;
            *) xdotool key --delay 120 "$k" ;;
        esac
        sleep 0.4
    done
    # Orca falls behind on a busy machine: the step is over once it has said everything
    # expected, or its time is up, and it has then been silent for a second and a half.
    # (Its log never rests: the status bar's clock changes every second.)
    local said=-1 now quiet=0 n=0
    while :; do
        sleep 0.5
        n=$((n + 1))
        spoken=$(spoken_since)
        now=$(wc -l <<<"$spoken")
        if [ "$now" = "$said" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        said=$now
        [ $quiet -ge 3 ] && { all_said "$spoken" "${expect[@]}" || [ $n -ge $limit ]; } && break
        [ $n -ge $((limit + 20)) ] && break
    done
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

journeys_core() {  # the channel grid, the editors from the tree, save, read and write
    # The grid: a frequency typed into the first channel and confirmed, up and down, across
    # to the lists, a flag and a tone chosen, the change undone and redone.
    step "grid: type a frequency" type:29.62 Return -- "notification A1, ${t[rx]}, 29.620000" \
        "A1, ${t[tx]}, 29.620000"
    step "grid: down to an empty row" Down -- "A2, ${t[empty]}, ${t[rx]}"
    step "grid: back up" Up -- "A1, ${t[rx]}, 29.620000"
    step "grid: across to the flag list" Tab Tab -- "A1, ${t[scan]}" "${t[add]}"
    step "grid: the other flag" Up -- "${t[del]}"
    step "grid: on to the tone list" Tab -- "A1, ${t[decode]}" "${t[off]}"
    step "grid: the next tone" Down -- "67.0"
    step "grid: undo" ctrl+z -- "${t[undo]}A1 ${t[decode]} 67.0"
    step "grid: redo" ctrl+y -- "${t[redo]}A1 ${t[decode]} 67.0"
    # The optional features, opened from the navigation tree with the keyboard.
    step "tree: reach the tree" F6 --
    step "tree: down to the optional features" Down Down -- "${t[options]}"
    step "options: open" Return wait:30 -- "MIC Gain" "31"
    step "options: the next value" Down -- "32"
    step "options: the next list" Tab -- "MON Gain" "15"
    step "options: its next value" Down -- "16"
    # The message lines.
    step "tree: back to the tree" F6 --
    step "tree: down to the message lines" Down -- "${t[messages]}"
    step "messages: open" Return wait:20 -- "${t[line1]}"
    step "messages: type the first line" type:CQ --
    step "messages: the second line" Tab -- "${t[line2]}"
    # The manufacturing record, read from the radio.
    step "tree: back to the tree again" F6 --
    step "tree: down to the manufacturing record" Down -- "${t[identity]}"
    step "identity: read" Return wait:20 -- "${t[identity]}" "${t[area]}" "059"
    step "identity: read on" Tab -- "${t[serial]}" "2026010100000001"
    step "identity: close" Escape -- "tree"
    # Save, read and write.
    step "save" ctrl+s -- "${t[saveas]}"
    step "save: the file name" type:"$dir/saved" Return -- "saved.dat"
    step "read: ask" alt+p r -- "${t[askread]}"
    # The line doubles a byte on the way (see the radio below): the window says it reads
    # the radio again to check.
    step "read: go" Return wait:60 -- "percent" "${t[check]}" "${t[readdone]}"
    step "read: done" Return -- "A1, ${t[rx]}"
    step "write: ask" alt+p w -- "${t[askwrite]}"
    step "write: go" Return wait:60 -- "percent" "${t[writedone]}"
    step "write: done" Return -- "A1, ${t[rx]}"
}

journeys_menus() {  # the menus by keyboard, before anything was changed
    step "menus: open Edit" alt+e -- "${t[undoitem]} grayed"
    step "menus: across to File" Left -- "${t[new]} Ctrl+N"
    step "menus: a check mark by its letter" Escape Escape alt+s v -- "notification ${t[verify]}, ${t[checked]}"
    step "menus: and back" alt+s v --
}

journeys_dialogs() {  # the print list and the batch write window
    step "print: the channel range" ctrl+p Tab -- "${t[printgroup]}, ${t[start]}"
    step "batch: into the table" Escape alt+p b Tab Tab -- "${t[batch]}" "${t[unchecked]}"
    step "batch: check a port" space -- "notification" "${t[checked]}"
    step "batch: leave the table" Tab -- "push button"
    step "batch: close" Escape --
}

journeys_questions() {  # the unsaved-changes question on closing
    step "close: a change" type:29.5 Return -- "29.500000"
    step "close: asked to save" ctrl+q -- "${t[savequestion]}" "${t[yes]}"
    step "close: the next button" Tab -- "${t[no]}"
    step "close: stay" Escape --
}

journeys_noradio() {  # a read with no radio answering, after the read of the core journeys
    [ -n "$sim" ] || return 0  # the built-in radio always answers
    kill -STOP $sim
    # What was read is not saved yet: the program asks first.
    step "no radio: asked to save" alt+p r -- "${t[savequestion]}" "${t[yes]}"
    step "no radio: do not save" Tab Return -- "${t[askread]}"
    step "no radio: go" Return wait:120 -- "${t[search]}" "${t[connection]}"
    step "no radio: to Cancel" Tab -- "${t[cancel]}"
    step "no radio: cancel" Return wait:20 -- "${t[noradio]}"
    step "no radio: done" Return --
    kill -CONT $sim
}

journeys_files() {  # the port dialog, the open dialog and a damaged file, after the core
    step "port: open" alt+s c -- "${t[portdialog]}" "editable combo box"
    step "port: close" Escape --
    head -c 3000 "$build/bin/Init/0_RQ-7700.dat" >"$dir/damaged.dat"
    # What was read or typed is not saved: the program asks first.
    step "open: asked to save" ctrl+o -- "${t[savequestion]}"
    step "open: the dialog" Tab Return -- "${t[open]}" "text"
    step "open: a damaged file" type:"$dir/damaged.dat" Return -- "${t[tooshort]}"
    step "open: done" Return --
}

for lang in "${languages[@]}"; do
    declare -n t=$lang
    dir="$out/$lang"
    rm -rf "${dir:?}"
    mkdir -p "$dir"
    : >"$dir/transcript.txt"
    code=1; [ "$lang" = zh ] && code=2
    # The radio: the simulated one on a terminal line of its own, answering at the speed
    # of a real 9600 baud cable, so a transfer lasts as long as with a radio and its
    # progress can be heard; the program's built-in one where that is not built. Its
    # line doubles one byte of the first read, which has the program check it.
    port=sim sim=""
    if [ -x "$build/bin/rq7700-sim" ]; then
        "$build/bin/rq7700-sim" --pace --fault double-ack=0x0100:100 --memory "$dir/radio.bin" >"$dir/sim.out" 2>"$dir/sim.log" &
        sim=$!
        for _ in $(seq 50); do [ -s "$dir/sim.out" ] && break; sleep 0.1; done
        port=$(head -1 "$dir/sim.out")
    fi
    x_launch "$build" "$dir" $code "$port"
    x_await_program orca "${t[read]}" "$dir"
    if ! start_orca "$dir"; then
        echo "orca: skipped, Orca does not start here (see $dir/orca.out)" >&2
        exit 77
    fi
    sleep 2
    for j in "${journeys[@]}"; do "journeys_$j"; done
    # The record was changed: the program would ask to save it, so it is stopped outright.
    kill -KILL "$program" "$orca_pid" $sim 2>/dev/null
    wait "$program" "$orca_pid" $sim 2>/dev/null
    unset -n t
done
[ $failures -eq 0 ] && echo "orca: every step was spoken; transcripts in $out" >&2
[ $failures -eq 0 ]
