#!/usr/bin/env bash
# Checks who includes whom under src/: every "part/file.h" include and every Qt header
# must be allowed for the part that includes it (the table in docs/architecture.md).
# Prints each breach and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

part_of() {  # path under src/ -> part name
    case "$1" in
        link/qt/*) echo link/qt ;;
        link/simtool/*) echo link/simtool ;;
        link/*) echo link ;;
        ui/*) echo ui ;;
        *) echo "${1%%/*}" ;;
    esac
}

# Parts each part may include besides itself; "qt" allows Qt headers.
allowed() {
    case "$1" in
        i18n) echo "" ;;
        codeplug) echo "i18n" ;;
        link) echo "codeplug i18n" ;;
        link/simtool) echo "link codeplug i18n" ;;
        link/qt) echo "link codeplug i18n qt" ;;
        ui) echo "i18n qt" ;;
        print) echo "codeplug i18n qt" ;;
        editors) echo "codeplug i18n ui qt" ;;
        app) echo "editors print link/qt link ui codeplug i18n qt" ;;
        cli) echo "print link/qt link codeplug i18n qt" ;;
        *) echo "?" ;;
    esac
}

breaches=0
while IFS= read -r file; do
    rel=${file#src/}
    from=$(part_of "$rel")
    ok=" $(allowed "$from") "
    if [ "$ok" = " ? " ]; then
        echo "$file: part '$from' has no rule in scripts/check_layers.sh" >&2
        breaches=$((breaches + 1))
        continue
    fi
    while IFS= read -r inc; do
        [ -n "$inc" ] || continue
        if [[ "$inc" == \<Q* ]]; then
            to=qt
        elif [[ "$inc" == \"* ]]; then
            path=${inc#\"}; path=${path%\"}
            [ -f "src/$path" ] || continue  # a header of the same folder or a generated one
            to=$(part_of "$path")
        else
            continue
        fi
        [ "$to" = "$from" ] && continue
        if [[ "$ok" != *" $to "* ]]; then
            echo "$file: $from includes $inc ($to)" >&2
            breaches=$((breaches + 1))
        fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]+[>"]).*/\1/p' "$file")
done < <(git ls-files 'src/*.cpp' 'src/*.h')

if [ "$breaches" -gt 0 ]; then
    echo "$breaches include(s) break the layering" >&2
    exit 1
fi
echo "layering: every include is allowed" >&2
