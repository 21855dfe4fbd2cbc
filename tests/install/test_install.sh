#!/usr/bin/env bash
# test_install.sh CMAKE BUILD_DIR
# Installs BUILD_DIR into a fresh prefix, then starts rq7700-cli and rq7700 (offscreen)
# from there with an empty home folder. Passes when the installed programs find their
# shipped files, keep their settings in the user's configuration folder, and leave the
# prefix exactly as installed.
set -euo pipefail
cmake_exe=$1
build=$2

if [ ! -x "$build/bin/rq7700" ]; then
    echo "rq7700 is not built: nothing to install" >&2
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rq7700-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake_exe" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }

# The layout the programs and the desktop rely on.
for f in bin/rq7700 bin/rq7700-cli bin/rq7700-sim; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/rq7700/StartE.jpg share/rq7700/StartC.jpg share/rq7700/PIC/BK_1.jpg \
         share/rq7700/PIC/BK_2.jpg share/rq7700/Version.ini share/applications/rq7700.desktop \
         share/mime/packages/rq7700.xml share/icons/hicolor/scalable/apps/rq7700.svg \
         share/icons/hicolor/48x48/apps/rq7700.png share/icons/hicolor/256x256/apps/rq7700.png \
         lib/udev/rules.d/60-rq7700-serial-latency.rules; do
    [ -s "$prefix/$f" ] || fail "$f is missing or empty"
done
# The initialisation templates: whole data files of their band.
for band in 0 1; do
    for f in share/rq7700/Init/${band}_RQ-7700_New.dat share/rq7700/Init/${band}_RQ-7700.dat; do
        [ -f "$prefix/$f" ] || fail "$f is not installed"
        [ "$(stat -c %s "$prefix/$f")" = 18863 ] || fail "$f is not a data file of 18863 bytes"
        [ "$(head -c 4 "$prefix/$f")" = Z700 ] || fail "$f does not begin with Z700"
        # ModelInfo.BandIndex, a 16-bit word at 18026
        [ "$(od -An -tu2 -j 18026 -N 2 "$prefix/$f" | tr -d ' ')" = "$band" ] ||
            fail "$f is not a template of band $band"
    done
done
# The installed rq7700-cli new starts from the installed template: one marked here shows.
printf '28020000' | dd of="$prefix/share/rq7700/Init/0_RQ-7700_New.dat" bs=1 seek=22 conv=notrunc 2>/dev/null
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config "$prefix/bin/rq7700-cli" new "$work/from-template.dat" >/dev/null ||
    fail "installed rq7700-cli new"
[ "$(dd if="$work/from-template.dat" bs=1 skip=22 count=8 2>/dev/null)" = 28020000 ] ||
    fail "installed rq7700-cli new does not start from share/rq7700/Init"
desktop=$prefix/share/applications/rq7700.desktop
exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_cmd" ] || fail "the menu entry starts '$exec_cmd', which is not in bin/"
grep -q '^Name\[zh_CN\]=' "$desktop" || fail "the menu entry has no Chinese name"
mime=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
grep -q "type=\"$mime\"" "$prefix/share/mime/packages/rq7700.xml" ||
    fail "the menu entry opens '$mime', which the MIME file does not define"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
if command -v update-mime-database >/dev/null; then
    # The data-file type, built into a throwaway database, recognises a data file by its
    # tag under any name, and leaves a text file that merely ends in .dat alone.
    data_home=$work/xdg-data
    mkdir -p "$data_home/mime/packages" "$work/files"
    cp "$prefix/share/mime/packages/rq7700.xml" "$data_home/mime/packages/"
    update-mime-database "$data_home/mime" >/dev/null 2>&1 || fail "update-mime-database rejects the MIME file"
    grep -q "^application/x-rq7700-data" "$data_home/mime/types" || fail "MIME type not registered"
    grep -q 'Z700' "$data_home/mime/magic" || fail "the Z700 tag is not in the MIME magic"
    HOME=$work/mime-home XDG_CONFIG_HOME=$work/mime-home/.config "$prefix/bin/rq7700-cli" new "$work/files/radio.bin" \
        >/dev/null || fail "rq7700-cli new"
    cp "$work/files/radio.bin" "$work/files/radio.dat"
    printf 'shopping list\nmilk\n' >"$work/files/notes.dat"
    # What the desktop asks: xdg-mime (through gio, as in a GNOME session) or mimetype.
    filetype() {
        if command -v mimetype >/dev/null; then
            XDG_DATA_HOME=$data_home mimetype -b "$1"
        elif command -v gio >/dev/null; then
            XDG_DATA_HOME=$data_home XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"
        fi
    }
    if command -v mimetype >/dev/null || command -v gio >/dev/null; then
        for f in radio.bin radio.dat; do
            [ "$(filetype "$work/files/$f")" = application/x-rq7700-data ] ||
                fail "$f is taken for $(filetype "$work/files/$f"), not a data file"
        done
        [ "$(filetype "$work/files/notes.dat")" != application/x-rq7700-data ] ||
            fail "a text file named notes.dat is taken for a data file"
    fi
fi

# The manual pages, the licence and the changelog a Debian package needs.
for p in rq7700 rq7700-cli rq7700-sim; do
    page=$prefix/share/man/man1/$p.1.gz
    [ -s "$page" ] || fail "no manual page for $p"
    gzip -dc "$page" >"$work/page"
    grep -q "^\.TH \"\?${p^^}" "$work/page" || fail "the manual page of $p has no title line"
    grep -q -- '\\-\\-version' "$work/page" || fail "the manual page of $p does not list --version"
done
[ -s "$prefix/share/doc/rq7700/copyright" ] || fail "no copyright file"
grep -q '^License: Expat' "$prefix/share/doc/rq7700/copyright" || fail "the copyright file names no licence"
gzip -dc "$prefix/share/doc/rq7700/changelog.gz" >"$work/changelog"
head -1 "$work/changelog" | grep -q "^rq7700 (1.0.0)" ||
    fail "the changelog does not start with this release"

snapshot() { (cd "$prefix" && find . -printf '%p %y %s %T@ %m\n' | LC_ALL=C sort); }
snapshot >"$work/before"

# A user with nothing configured yet, starting the programs from a folder of their own.
home=$work/home
mkdir -p "$home" "$work/cwd"
cd "$work/cwd"
run() {
    env -u RQ7700_SIM_MEMORY -u XDG_CONFIG_DIRS HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$@"
}
mkdir -p -m 700 "$work/runtime"

run "$prefix/bin/rq7700-cli" new new.dat >/dev/null || fail "rq7700-cli new"
run "$prefix/bin/rq7700-cli" info new.dat >/dev/null || fail "rq7700-cli info"
run "$prefix/bin/rq7700-cli" read --port sim --out radio.dat --yes >/dev/null 2>"$work/read.err" ||
    { cat "$work/read.err" >&2; fail "rq7700-cli read from the built-in simulated radio"; }
[ "$(stat -c %s radio.dat)" = 18863 ] || fail "the data file read is not 18863 bytes"
run "$prefix/bin/rq7700-cli" channels radio.dat >/dev/null || fail "rq7700-cli channels"

# The desktop program, started as the menu entry starts it, with a data file to open,
# closes itself after the splash has handed over to the main window.
status=0
run timeout 60 "$prefix/bin/$exec_cmd" --quit-after 4000 new.dat >"$work/gui.out" 2>"$work/gui.err" || status=$?
[ "$status" = 0 ] || { cat "$work/gui.err" >&2; fail "rq7700 exited with $status (3: it did not close)"; }
if grep -q "missing program file" "$work/gui.err"; then
    cat "$work/gui.err" >&2
    fail "rq7700 does not find its shipped files"
fi
[ -s "$home/.config/rq7700/language/mysetup.ini" ] ||
    fail "rq7700 kept no mysetup.ini in the user's configuration folder"
grep -q '^CurrentLanguage=' "$home/.config/rq7700/language/mysetup.ini" || fail "mysetup.ini lacks CurrentLanguage"
grep -q '^MainWidth=' "$home/.config/rq7700/desktop.ini" ||
    fail "rq7700 saved no window position in ~/.config/rq7700/desktop.ini"
# One folder for everything the programs keep.
others=$(find "$home/.config" -mindepth 1 -maxdepth 1 ! -name rq7700)
[ -z "$others" ] || fail "settings outside ~/.config/rq7700: $others"

snapshot >"$work/after"
if ! diff -u "$work/before" "$work/after" >&2; then
    fail "the installed programs wrote into their installation folder"
fi
echo "install layout: programs, shipped files, menu entry and MIME type in place; nothing written into the prefix"
