#!/usr/bin/env bash
# The habits the tree keeps, checked without building:
#  - every tracked C++ file is formatted as .clang-format says (clang-format 14);
#  - every include under src/ follows the layering (scripts/check_layers.sh).
# Fails, listing the offenders, when one is broken. To format a file:
#   clang-format-14 -i FILE
set -uo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$CLANG_FORMAT" ]; then
    echo "lint: clang-format 14 is not installed (Debian: clang-format-14)" >&2
    exit 2
fi

status=0
unformatted=()
while IFS= read -r f; do
    "$CLANG_FORMAT" --dry-run --Werror --style=file "$f" >/dev/null 2>&1 || unformatted+=("$f")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${unformatted[@]}" >&2
    echo "${#unformatted[@]} file(s) differ from .clang-format; see: $CLANG_FORMAT --dry-run FILE" >&2
    status=1
else
    echo "formatting: every C++ file is formatted" >&2
fi

scripts/check_layers.sh || status=1
exit $status
