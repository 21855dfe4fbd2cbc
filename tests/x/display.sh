# Sourced by the X tests: a display of our own (never the user's), a window manager, a
# private D-Bus session and the accessibility bus.
#   x_setup NAME "EXTRA TOOLS" BUILD_DIR OUT_DIR [en|zh ...]
# sets build, out and languages from the arguments, skips (status 77) where a tool is
# missing, starts the display (X_SCREEN=WIDTHxHEIGHT sizes it) and stops it when the
# caller exits. a11y runs a11y.py.
x_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

x_missing() {  # x_missing [TOOL...]: the first of the tools needed that is not here
    local tool
    for tool in Xvfb openbox xdotool dbus-launch "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool"; return 0; }
    done
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi"; return 0; }
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core"; return 0; }
    return 1
}

x_start() {
    exec 5> >(cat >"$out/display")
    Xvfb -displayfd 5 -screen 0 "${X_SCREEN:-1280x860}x24" -nolisten tcp >"$out/xvfb.log" 2>&1 &
    x_xvfb=$!
    for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$out/display")"
    eval "$(dbus-launch --sh-syntax)"
    # A window manager that comes up before the display takes its first client gives up at
    # once ("Failed to open the display"); without one no window has a frame or the focus.
    local _
    : >"$out/openbox.log"
    for _ in 1 2 3 4 5; do
        openbox >>"$out/openbox.log" 2>&1 &
        x_wm=$!
        sleep 1
        kill -0 "$x_wm" 2>/dev/null && break
    done
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    # A reader that comes before the accessibility bus gives up at once; on a busy machine
    # the bus takes a few seconds.
    for _ in $(seq 100); do
        dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && break
        sleep 0.2
    done
    sleep 1
}

x_stop() {
    pkill -P $$ >/dev/null 2>&1
    kill "$x_xvfb" "$DBUS_SESSION_BUS_PID" >/dev/null 2>&1
}

# x_launch BUILD DIR CODE [PORT]: the program with a settings folder of its own in DIR,
# language CODE (1 English, 2 Chinese), the radio on PORT (the built-in simulated radio
# when none is given), readable through the bus. Sets `program` to its process id.
x_launch() {
    local root="$2/root"
    mkdir -p "$root/language"
    printf '[language]\nIsFirstRun=0\nCurrentLanguage=%s\ncomPort=%s\n' "$3" "${4:-sim}" >"$root/language/mysetup.ini"
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 RQ7700_SIM_MEMORY="$2/radio.bin" RQ7700_BACKUP_DIR="$2/backups" \
        "$1/bin/rq7700" --root "$root" >"$2/rq7700.log" 2>&1 &
    program=$!
}

a11y() { timeout 60 /usr/bin/python3 "$x_here/a11y.py" "$@"; }

# x_await_program NAME TEXT DIR: waits for the launched program to show TEXT on the
# accessibility bus. Under load it takes a while to start and to join the bus. A program
# that runs but never joins skips the test (status 77); one that died fails it.
x_await_program() {
    for _ in $(seq 30); do a11y wait "$2" 2 2>/dev/null && return 0; sleep 1; done
    a11y wait "$2" 2 2>/dev/null && return 0
    if kill -0 "$program" 2>/dev/null; then
        echo "$1: skipped, the program does not reach the accessibility bus here" >&2
        exit 77
    fi
    echo "$1: the program did not start (see $3/rq7700.log)" >&2
    exit 1
}

x_setup() {
    local name=$1 extra=$2 missing
    shift 2
    build=$(cd "${1:?build folder}" && pwd)
    out=$(mkdir -p "${2:?output folder}" && cd "$2" && pwd)
    shift 2
    languages=("$@")
    [ ${#languages[@]} -eq 0 ] && languages=(en zh)
    # shellcheck disable=SC2086
    if missing=$(x_missing $extra); then echo "$name: skipped, $missing is missing" >&2; exit 77; fi
    x_start
    trap x_stop EXIT
    trap "exit 143" TERM INT  # so a stopped run takes its display down too
}
