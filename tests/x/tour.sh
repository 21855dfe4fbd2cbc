#!/usr/bin/env bash
# The screen tour: the desktop program on a real X display (Xvfb with a window manager),
# driven through the accessibility bus as a screen reader's user would, in English and in
# Chinese, against the built-in simulated radio. Every step leaves a screenshot in OUT for a
# person to look at; a step whose window or message does not come fails the tour.
#   tests/x/tour.sh BUILD_DIR OUT_DIR [en|zh ...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The most common laptop screen: every window must fit it.
X_SCREEN=1366x768
. "$here/display.sh"
x_setup tour "import xclip" "$@"

failures=0
step=0
title_pattern='^(RQ-7700|Omvarde)\[[^]]*\]\[[^]]*\]$'
shot() {
    step=$((step + 1))
    import -window root "$out/$lang/$(printf '%02d' $step)-$1.png"
}
expect() {  # expect TEXT WHAT: fails the step when TEXT does not come within 15 s
    if ! a11y wait "$1" 15; then
        echo "tour[$lang]: $2: '$1' did not come" >&2
        shot "MISSING-$2"
        failures=$((failures + 1))
        return 1
    fi
}

expect_text() {  # expect_text TEXT WHAT: TEXT somewhere in a label or a message within 15 s
    local _
    for _ in $(seq 30); do a11y texts 2>/dev/null | grep -qF "$1" && return 0; sleep 0.5; done
    echo "tour[$lang]: $2: no text with '$1'" >&2
    shot "MISSING-$2"
    failures=$((failures + 1))
    return 1
}

declare -A en=([read]="Read from Radio" [write]="Write to Radio" [ok]="OK" [options]="Option Features"
    [messages]="Embedded Message" [local]="Local Information" [channels]="Channel Information" [new]="New" [exit]="Exit" [no]="No" [yes]="Yes"
    [cancel]="Cancel" [readdone]="Read Data Completed." [writedone]="Write Data Completed."
    [save]="File has been modify,save it now?" [clear]="All data will be cleared." [port]="Communication Port"
    [stop]="Stop writing?" [partly]="The radio is partly written" [backup]="Backup:"
    [saveas]="Save As" [open]="Open" [print]="Print" [selall]="Select All" [compare]="Compare With"
    [export]="Export Channels" [import]="Import Channels" [imported]="channels imported" [verify]="Verify Writes"
    [verified]="Verified:" [rx]="RX Frequency" [undo]="Undo: " [redo]="Redo: " [empty]="empty"
    [leftout]="left out" [importbtn]="Import" [oddvalues]="no radio can store"
    [batch]="Batch Write" [start]="Start" [close]="Close"
    [batchdone]="1 of 1 radios written.")
declare -A zh=([read]="从对讲机读取数据" [write]="向对讲机写入数据" [ok]="确定" [options]="可选功能"
    [messages]="嵌入信息" [local]="本机信息" [channels]="信道信息" [new]="新建" [exit]="退出" [no]="否" [yes]="是"
    [cancel]="取消" [readdone]="读取数据完成。" [writedone]="写入数据完成。"
    [save]="当前文件已被修改，是否现在保存？" [clear]="所有数据将被清空。" [port]="通讯端口"
    [stop]="停止写入吗？" [partly]="电台只写入了一部分" [backup]="备份："
    [saveas]="另存为" [open]="打开" [print]="打印" [selall]="选择所有" [compare]="比较"
    [export]="导出信道" [import]="导入信道" [imported]="已导入" [verify]="写入后校验"
    [verified]="校验通过：" [rx]="接收频率" [undo]="撤销：" [redo]="重做：" [empty]="空"
    [leftout]="未导入" [importbtn]="导入" [oddvalues]="电台无法存储的值"
    [batch]="批量写入" [start]="开始" [close]="关闭"
    [batchdone]="1 台对讲机中已写入 1 台。")

# Presses the first of the given names that is on the screen: Qt's own button texts are
# English until its Chinese translation is loaded.
press() { local n; for n in "$@"; do a11y press "$n" 2>/dev/null && return 0; done; return 1; }

for lang in "${languages[@]}"; do
    declare -n t=$lang
    step=0
    rm -rf "${out:?}/$lang"
    mkdir -p "$out/$lang"
    code=1; [ "$lang" = zh ] && code=2
    x_launch "$build" "$out/$lang" $code
    for _ in $(seq 50); do a11y wait "${t[read]}" 0.2 2>/dev/null && break; sleep 0.2; done
    sleep 1
    shot start
    # The window title is the document's, with nothing of the toolkit's added.
    title=$(xdotool search --onlyvisible --pid $program --name '\[' getwindowname 2>/dev/null | head -1)
    if ! [[ "$title" =~ $title_pattern ]]; then
        echo "tour[$lang]: window title '$title' is not the document's" >&2
        failures=$((failures + 1))
    fi

    # Read the simulated radio.
    a11y press "${t[read]}" "menu item"
    sleep 1
    shot read-question
    press "${t[ok]}" OK
    expect "${t[readdone]}" "read" && shot read-done
    press "${t[ok]}" OK
    sleep 1
    shot after-read

    # The grid opens with channel 1's RX cell open: one click on it and typing puts the
    # value there, the first thing a person does after a read.
    if where=$(a11y where "A1, ${t[rx]}, 28.015000" "table cell"); then
        # shellcheck disable=SC2086
        xdotool mousemove $where click 1
        sleep 0.5
        xdotool type --delay 60 "28.444"
        xdotool key Return
        sleep 0.5
        a11y wait "A1, ${t[rx]}, 28.444000" 3 >/dev/null 2>&1 ||
            { echo "tour[$lang]: the first typed value is not in the grid" >&2; failures=$((failures + 1)); }
    else
        echo "tour[$lang]: no channel 1 RX cell to type into" >&2
        failures=$((failures + 1))
    fi
    shot first-typed
    a11y press "${t[undo]}A1 ${t[rx]} 28.444000" "menu item"
    sleep 0.7

    # The editors.
    for w in options messages local; do
        a11y press "${t[$w]}" "menu item"
        sleep 1.5
        shot "$w"
        # The record windows are dialogs over the workspace: Escape closes them.
        xdotool key Escape
        sleep 0.5
    done

    # Save As with a name without a suffix, then Open it again: the file dialogs take a
    # typed path as a person types it.
    a11y press "${t[saveas]}" "menu item"
    sleep 1.5
    shot save-as-dialog
    xdotool type --delay 20 "$out/$lang/saved"
    xdotool key Return
    sleep 1.5
    [ -f "$out/$lang/saved.dat" ] || { echo "tour[$lang]: Save As did not write saved.dat" >&2; failures=$((failures + 1)); }
    shot saved
    a11y press "${t[open]}" "menu item"
    sleep 1.5
    shot open-dialog
    xdotool type --delay 20 "$out/$lang/saved.dat"
    xdotool key Return
    sleep 1.5
    shot opened
    xdotool search --onlyvisible --pid $program --name 'saved.dat' >/dev/null 2>&1 ||
        { echo "tour[$lang]: the title does not name the opened saved.dat" >&2; failures=$((failures + 1)); }

    # A file with damage behind its header: it opens and says so once.
    cp "$out/$lang/saved.dat" "$out/$lang/damaged.dat"
    printf '\001\000' | dd of="$out/$lang/damaged.dat" bs=1 seek=56 conv=notrunc 2>/dev/null   # A1 decode: CTCSS
    printf '\276\303' | dd of="$out/$lang/damaged.dat" bs=1 seek=60 conv=notrunc 2>/dev/null   # of index -15426
    a11y press "${t[open]}" "menu item"
    sleep 1.5
    xdotool type --delay 20 "$out/$lang/damaged.dat"
    xdotool key Return
    expect_text "${t[oddvalues]}" "damaged file warning" && shot damaged-file-warning
    press "${t[ok]}" OK
    sleep 1
    shot damaged-file-open
    a11y press "${t[open]}" "menu item"
    sleep 1.5
    xdotool type --delay 20 "$out/$lang/saved.dat"
    xdotool key Return
    sleep 1.5

    # The channel list out to CSV and back in.
    a11y press "${t[export]}" "menu item"
    sleep 1.5
    shot export-dialog
    xdotool type --delay 20 "$out/$lang/channels.csv"
    xdotool key Return
    sleep 1
    shot exported
    [ -s "$out/$lang/channels.csv" ] || { echo "tour[$lang]: no channels.csv exported" >&2; failures=$((failures + 1)); }
    a11y press "${t[import]}" "menu item"
    sleep 1.5
    shot import-dialog
    xdotool type --delay 20 "$out/$lang/channels.csv"
    xdotool key Return
    sleep 1.5
    shot import-options
    press "${t[ok]}" OK
    # The summary starts with the count: "4 channels imported (...)".
    for _ in $(seq 20); do a11y texts 2>/dev/null | grep -qF "${t[imported]}" && break; sleep 0.5; done
    a11y texts 2>/dev/null | grep -qF "${t[imported]}" ||
        { echo "tour[$lang]: no CSV import summary" >&2; failures=$((failures + 1)); }
    shot imported
    press "${t[ok]}" OK
    sleep 0.5

    # An emergency list that mixes bands: the rows of this band are offered, the others
    # listed with line and reason, before anything changes.
    {
        echo "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode"
        n=0
        for mhz in 3.985 7.240 14.300 28.400 3.818 7.275 14.325 21.360 29.600 5.330 5.346 5.357 5.371 \
            5.403 18.160 24.930 28.300 50.125; do
            n=$((n + 1))
            echo "$n,HF$n,$mhz,,0.000000,,88.5,88.5,023,NN,USB"
        done
    } >"$out/$lang/emergency.csv"
    a11y press "${t[import]}" "menu item"
    sleep 1.5
    xdotool type --delay 20 "$out/$lang/emergency.csv"
    xdotool key Return
    sleep 1.5
    press "${t[ok]}" OK
    expect_text "${t[leftout]}" "mixed-band import review" && shot import-review
    a11y press "${t[importbtn]}" "push button"  # not the menu item whose name starts the same
    for _ in $(seq 20); do a11y texts 2>/dev/null | grep -qF "${t[imported]}" && break; sleep 0.5; done
    a11y texts 2>/dev/null | grep -qF "${t[leftout]}" ||
        { echo "tour[$lang]: the mixed-band summary does not count the rows left out" >&2; failures=$((failures + 1)); }
    shot mixed-imported
    press "${t[ok]}" OK
    sleep 0.5

    # Print: every part chosen, then the preview.
    a11y press "${t[print]}" "push button"  # the toolbar's: the menu item is hidden
    sleep 1
    press "${t[selall]}" "push button"
    shot print-list
    press "${t[ok]}" "push button"
    sleep 3
    shot print-preview
    xdotool key Escape
    sleep 0.5
    xdotool key Escape
    sleep 0.5

    # Edit a channel, then New: the edit is not lost without a question.
    a11y press "${t[channels]}" "menu item"
    sleep 1
    # Double-click group A channel 1's RX cell, as a person would, and type over it.
    if where=$(a11y where "A1, ${t[rx]}, 28.015000" "table cell"); then
        # shellcheck disable=SC2086
        xdotool mousemove $where click --repeat 2 1
        sleep 0.5
        xdotool key ctrl+a
        xdotool type --delay 60 "28.777"
        xdotool key Return
        sleep 0.5
        a11y wait "A1, ${t[rx]}, 28.777000" 3 >/dev/null 2>&1 || { echo "tour[$lang]: the typed RX is not in the grid" >&2; failures=$((failures + 1)); }
    else
        echo "tour[$lang]: no channel 1 RX cell to edit" >&2
        failures=$((failures + 1))
    fi
    shot edited
    # Edit > Undo names the edit and takes it back; Redo makes it again.
    a11y press "${t[undo]}A1 ${t[rx]} 28.777000" "menu item"
    sleep 0.7
    a11y wait "A1, ${t[rx]}, 28.015000" 3 >/dev/null 2>&1 || { echo "tour[$lang]: Undo did not bring channel 1's RX back" >&2; failures=$((failures + 1)); }
    shot undone
    a11y press "${t[redo]}A1 ${t[rx]} 28.777000" "menu item"
    sleep 0.7
    # Channel 1's row copied (a click on its number) and pasted on channel 2.
    if one=$(a11y where "A1" "table cell") && two=$(a11y where "A2" "table cell" || a11y where "A2, ${t[empty]}" "table cell"); then
        # shellcheck disable=SC2086
        xdotool mousemove $one click 1
        sleep 0.3
        xdotool key ctrl+c
        # shellcheck disable=SC2086
        xdotool mousemove $two click 1
        sleep 0.3
        xdotool key ctrl+v
        sleep 0.7
        a11y wait "A2, ${t[rx]}, 28.777000" 3 >/dev/null 2>&1 ||
            { echo "tour[$lang]: the pasted row is not on channel 2" >&2; failures=$((failures + 1)); }
    else
        echo "tour[$lang]: no channel number cells to copy from" >&2
        failures=$((failures + 1))
    fi
    shot pasted
    # Rows copied from another program's list, without their header line.
    if command -v xclip >/dev/null; then
        printf '%s\n' "1,Net,28.123450,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,," \
            "2,,28.223450,+,0.100000,Tone,103.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,," \
            "3,Beacon,28.323450,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,S,50W,,,,," |
            xclip -selection clipboard -i
        # Channel 2's row is still chosen: down to channel 3 in the channel-number column.
        # (The reader's walk sees a grid's first rows only.)
        xdotool key Down
        sleep 0.3
        xdotool key ctrl+v
        sleep 0.7
        a11y wait "A4, ${t[rx]}, 28.223450" 3 >/dev/null 2>&1 ||
            { echo "tour[$lang]: the rows without a header did not paste" >&2; failures=$((failures + 1)); }
    else
        echo "tour[$lang]: no xclip to put rows without a header on the clipboard" >&2
        failures=$((failures + 1))
    fi
    shot headerless-paste
    # The edit against the file saved before it.
    a11y press "${t[compare]}" "menu item"
    sleep 1.5
    xdotool type --delay 20 "$out/$lang/saved.dat"
    xdotool key Return
    sleep 1.5
    shot compare
    a11y texts | grep -q "28.777" || { echo "tour[$lang]: Compare does not show the edited RX" >&2; failures=$((failures + 1)); }
    xdotool key Escape
    sleep 0.5
    a11y press "${t[new]}" "menu item"
    sleep 1
    shot new-asks
    if a11y wait "${t[clear]}" 3 2>/dev/null; then press "${t[ok]}" OK; sleep 1; fi
    expect "${t[save]}" "unsaved edit on New" && { shot save-question; press "${t[no]}" No; }
    sleep 1
    shot after-new

    # Write the document back, read back and compared.
    a11y press "${t[verify]}" "menu item"
    sleep 0.5
    a11y press "${t[write]}" "menu item"
    sleep 1
    shot write-question
    press "${t[ok]}" OK
    expect "${t[writedone]}" "write" && shot write-done
    a11y texts | grep -qF "${t[verified]}" || { echo "tour[$lang]: the verified write does not say so" >&2; failures=$((failures + 1)); }
    a11y press "${t[verify]}" "menu item"  # off again: the paced writes below are timed without it
    press "${t[ok]}" OK
    sleep 0.5

    # A radio on a pseudo-terminal at the line's own speed: the port dialog, a write the
    # user stops, then writes that complete.
    "$build/bin/rq7700-sim" --pace --link "$out/$lang/radio" --memory "$out/$lang/paced.bin" \
        >"$out/$lang/sim.out" 2>"$out/$lang/sim.err" &
    sim=$!
    sleep 1
    a11y press "${t[port]}" "menu item"
    sleep 1
    xdotool key ctrl+a
    xdotool type --delay 20 "$out/$lang/radio"
    shot port-dialog
    xdotool key Return
    sleep 1
    a11y press "${t[write]}" "menu item"
    sleep 1
    press "${t[ok]}" OK
    # The backup read takes about ten seconds at 9600 baud; stop in the write after it.
    sleep 14
    shot writing
    press "${t[cancel]}" Cancel
    expect "${t[stop]}" "stop question" && { shot stop-question; press "${t[yes]}" Yes; }
    expect "${t[partly]}" "partly written message" && shot partly-written
    press "${t[ok]}" OK
    sleep 1
    a11y press "${t[write]}" "menu item"
    sleep 1
    press "${t[ok]}" OK
    a11y wait "${t[writedone]}" 40 || { echo "tour[$lang]: the paced write did not complete" >&2; failures=$((failures + 1)); }
    shot paced-write-done
    press "${t[ok]}" OK
    sleep 1
    # The radio holds what this run wrote: the next write skips the backup read and names it.
    a11y press "${t[write]}" "menu item"
    sleep 1
    press "${t[ok]}" OK
    a11y wait "${t[writedone]}" 25 || { echo "tour[$lang]: the second paced write did not complete" >&2; failures=$((failures + 1)); }
    shot kept-backup-write
    a11y texts | grep -qF "${t[backup]}" || { echo "tour[$lang]: no backup named after a write without a backup read" >&2; failures=$((failures + 1)); }
    press "${t[ok]}" OK
    sleep 0.5
    # Batch Write to the same radio by its typed path: the system's list does not show it.
    a11y press "${t[batch]}" "menu item"
    sleep 1.5
    xdotool type --delay 20 "$out/$lang/radio"
    xdotool key Return
    sleep 0.5
    shot batch-typed-port
    a11y press "${t[start]}" "push button"
    sleep 1
    press "${t[ok]}" OK
    for _ in $(seq 120); do a11y texts 2>/dev/null | grep -qF "${t[batchdone]}" && break; sleep 0.5; done
    a11y texts 2>/dev/null | grep -qF "${t[batchdone]}" ||
        { echo "tour[$lang]: the batch write to the typed port did not complete" >&2; failures=$((failures + 1)); }
    shot batch-written
    a11y press "${t[close]}" "push button"
    sleep 0.5
    kill $sim 2>/dev/null

    # A group of sixty channels prints longer than a page: the preview's page 2 starts
    # with the channel table's heading row again.
    {
        echo "Location,Name,Frequency,Duplex,Offset,Mode"
        for n in $(seq 60); do printf '%d,,%d.%06d,,0.000000,FM\n' "$n" 28 $((100000 + n * 5000)); done
    } >"$out/$lang/sixty.csv"
    "$build/bin/rq7700-cli" new "$out/$lang/sixty.dat" >/dev/null &&
        "$build/bin/rq7700-cli" import-csv "$out/$lang/sixty.csv" "$out/$lang/sixty.dat" >/dev/null ||
        { echo "tour[$lang]: no sixty-channel file to print" >&2; failures=$((failures + 1)); }
    a11y press "${t[open]}" "menu item"
    sleep 1
    if a11y wait "${t[save]}" 2 2>/dev/null; then press "${t[no]}" No; sleep 1; fi
    xdotool type --delay 20 "$out/$lang/sixty.dat"
    xdotool key Return
    sleep 1.5
    a11y press "${t[print]}" "push button"
    sleep 1
    shot print-list-all-ticked
    press "${t[ok]}" "push button"
    sleep 3
    shot print-preview-page-1
    press "Next page" "下一页" ||
        { echo "tour[$lang]: no next page in the print preview" >&2; failures=$((failures + 1)); }
    sleep 1.5
    shot print-preview-page-2
    xdotool key Escape
    sleep 0.5

    a11y press "${t[exit]}" "menu item"
    sleep 1
    shot exit
    # An unsaved document asks; the tour does not keep it.
    if a11y wait "${t[save]}" 2 2>/dev/null; then press "${t[no]}" No; fi
    for _ in $(seq 30); do kill -0 $program 2>/dev/null || break; sleep 0.2; done
    if kill -0 $program 2>/dev/null; then
        echo "tour[$lang]: the program did not close on Exit" >&2
        failures=$((failures + 1))
        kill $program
    fi
    unset -n t
done

echo "tour: screenshots in $out" >&2
[ $failures -eq 0 ]
