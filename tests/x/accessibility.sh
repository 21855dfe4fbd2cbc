#!/usr/bin/env bash
# Reads the desktop program through the accessibility bus as a screen reader does, in
# English and in Chinese: the main window with the channel grid, the optional features,
# the message lines, the manufacturing record, the port dialog, the batch write and a
# message box. Fails on a control a reader cannot name, a list named only by its value and
# a channel grid cell that does not say its channel. What a reader announces is kept in
# OUT/LANG/reading.txt.
#   tests/x/accessibility.sh BUILD_DIR OUT_DIR [en|zh ...]
# Status 77 (skipped) when this machine cannot start a display or the accessibility bus.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/display.sh"
x_setup accessibility "" "$@"

declare -A en=([read]="Read from Radio" [options]="Option Features" [messages]="Local Information"
    [record]="Embedded Message" [port]="Communication Port" [cancel]="Cancel" [batch]="Batch Write")
declare -A zh=([read]="从对讲机读取数据" [options]="可选功能" [messages]="本机信息"
    [record]="嵌入信息" [port]="通讯端口" [cancel]="取消" [batch]="批量写入")

failures=0
for lang in "${languages[@]}"; do
    declare -n t=$lang
    dir="$out/$lang"
    rm -rf "${dir:?}"
    mkdir -p "$dir"
    code=1; [ "$lang" = zh ] && code=2
    x_launch "$build" "$dir" $code
    x_await_program accessibility "${t[read]}" "$dir"
    sleep 1
    check() {  # check WHAT: reads every showing control, counts what a reader cannot use
        a11y audit "$1" >>"$dir/reading.txt" 2>>"$dir/problems.txt" || failures=$((failures + 1))
    }
    check "main window"
    a11y press "${t[options]}" "menu item"
    sleep 1.5
    check "optional features"
    a11y press "${t[messages]}" "menu item"
    sleep 1
    check "message lines"
    xdotool key Escape
    a11y press "${t[record]}" "menu item"
    sleep 1
    check "manufacturing record"
    xdotool key Escape
    sleep 0.5
    a11y press "${t[port]}" "menu item"
    sleep 1
    check "port dialog"
    xdotool key Escape
    sleep 0.5
    a11y press "${t[batch]}" "menu item"
    sleep 1.5
    check "batch write"
    xdotool key Escape
    sleep 0.5
    a11y press "${t[read]}" "menu item"
    sleep 1
    check "message box"
    a11y press "${t[cancel]}" "push button"
    sleep 0.5
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    if [ -s "$dir/problems.txt" ]; then
        echo "accessibility[$lang]: what a reader cannot use:" >&2
        sort "$dir/problems.txt" | uniq -c >&2
    fi
    unset -n t
done
[ $failures -eq 0 ] && echo "accessibility: every control is named; readings in $out" >&2
[ $failures -eq 0 ]
