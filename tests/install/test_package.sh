#!/usr/bin/env bash
# test_package.sh CPACK BUILD_DIR
# Builds the Debian package from BUILD_DIR into a scratch folder and runs lintian on it:
# any error or warning fails. Skipped (77) when dpkg-deb or lintian is missing.
set -euo pipefail
cpack_exe=$1
build=$2
command -v lintian >/dev/null && command -v dpkg-deb >/dev/null || { echo "lintian or dpkg-deb missing" >&2; exit 77; }
[ -x "$build/bin/rq7700" ] || { echo "rq7700 is not built" >&2; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/rq7700-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack_exe" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/rq7700_*.deb)
case "$deb" in *rq7700_1.0.0_*.deb) ;; *) fail "the package is $deb, not version 1.0.0" ;; esac
dpkg-deb -c "$deb" >"$work/contents"
grep -q '/usr/share/man/man1/rq7700-cli.1.gz' "$work/contents" || fail "no manual page in the package"
grep -q '/usr/lib/udev/rules.d/60-rq7700-serial-latency.rules' "$work/contents" || fail "no udev rule in the package"

# Tags at every level are listed; errors and warnings fail the test.
lintian --no-cfg --display-level '>=pedantic' --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -E '^(E|W): ' "$work/lintian.txt" >/dev/null; then
    fail "lintian reports errors or warnings"
fi
grep -qi "lintian: *error\|internal error" "$work/lintian.txt" && fail "lintian did not run"
echo "package: lintian reports no error and no warning"
