#!/usr/bin/env bash
# The bash completion the package installs: commands, options, port names and files by
# extension, read from the program itself.
source "$(dirname "$0")/cli_helpers.bash"
: "${RQ_COMPLETION:?RQ_COMPLETION must name the completion script}"
# shellcheck disable=SC1090
source "$RQ_COMPLETION"
PATH=$(dirname "$RQ_CLI"):$PATH
cd "$WORK"
mkdir folder
touch list.csv radio.dat OLD.DAT report.pdf notes.txt backup.img

complete_words() {  # complete_words WORD...: the last word is the one being completed
    COMP_WORDS=(rq7700-cli "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _rq7700_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect_completion() {  # expect_completion "EXPECTED" WORD...
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    [ "$got" = "$want" ] || fail "completing '$*': got '$got', expected '$want'"
}

expect_completion "read restore" re
expect_completion "channels" help ch
expect_completion "export-csv" ex
expect_completion "--help --version" --
expect_completion "--help --lang --no-backup --port --retry --root --verify --yes" write --port sim --
expect_completion "--out" read --o
expect_completion "en zh" info --lang ''
expect_completion "A B C D E F" channels radio.dat --group ''
# Ports as `rq7700-cli ports` lists them, the simulated radio among them.
ports=$(complete_words read --port '')
grep -qw sim <<<"$ports" || fail "no sim among the ports: $ports"
# Files by what the command takes at that place, and folders to walk into.
expect_completion "folder list.csv" import-csv ''
expect_completion "OLD.DAT folder radio.dat" import-csv list.csv ''
expect_completion "list.csv" export-csv radio.dat l
expect_completion "folder report.pdf" print radio.dat --pdf ''
expect_completion "OLD.DAT backup.img folder radio.dat" restore ''
expect_completion "OLD.DAT folder radio.dat" info --lang zh ''
exit 0
