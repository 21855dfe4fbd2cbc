#!/usr/bin/env bash
# commands.sh PROGRAM OUTPUT: a help2man include with a COMMANDS section that holds every
# command's own help, so the manual page lists each command with its options.
set -euo pipefail
program=$1
out=$2
{
    echo "[COMMANDS]"
    "$program" --help | sed -n '/^commands:/,/^$/{s/^  \([a-z][a-z-]*\) .*/\1/p}' | while read -r cmd; do
        echo ".SS $cmd"
        echo ".nf"
        # roff: backslashes and hyphens escaped, no line may start with a control character.
        "$program" help "$cmd" | sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
        echo ".fi"
    done
} >"$out"
