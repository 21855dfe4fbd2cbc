# Runs one command-line test script in a fresh temporary folder, exported as TMPDIR,
# and removes the folder afterwards (it is kept, and named, when the script fails).
# usage: bash run_test.bash SCRIPT.sh
set -u
script=$1
base="${RQ_TEST_TMP:-${TMPDIR:-/tmp}}"
mkdir -p "$base"
dir=$(mktemp -d "$base/$(basename "$script" .sh).XXXXXX") || exit 1
export TMPDIR="$dir"
# Reads and writes keep backups; a test's stay in its own folder.
export RQ7700_BACKUP_DIR="$dir/backups"
bash "$script"
rc=$?
if [ "$rc" -eq 0 ]; then
    rm -rf "$dir"
else
    echo "test files kept in $dir" >&2
fi
exit "$rc"
