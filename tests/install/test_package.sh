#!/usr/bin/env bash
# test_package.sh CPACK BUILD_DIR
# Builds the Debian package from BUILD_DIR into a scratch folder and runs lintian on it:
# any tag but the spelling of a caption fails; the contents a Debian user expects. Skipped (77) when dpkg-deb or lintian is missing.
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

for f in /usr/share/metainfo/org.example.rq7700.metainfo.xml /usr/share/bash-completion/completions/rq7700-cli \
         /usr/share/icons/hicolor/scalable/apps/rq7700.svg /usr/share/lintian/overrides/rq7700; do
    grep -q " \.$f\$" "$work/contents" || fail "$f is not in the package"
done
for size in 16 22 24 32 48 64 128 256; do
    grep -q " \./usr/share/icons/hicolor/${size}x${size}/apps/rq7700.png\$" "$work/contents" ||
        fail "no ${size}x${size} icon in the package"
done
# Qt's Chinese texts are 13 MB the English interface does without.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q qt6-translations-l10n <<<"$depends" && fail "qt6-translations-l10n is a hard dependency: $depends"
grep -q qt6-translations-l10n <<<"$recommends" || fail "qt6-translations-l10n is not recommended: $recommends"
# The manual pages have the sections a reader looks for.
dpkg-deb -x "$deb" "$work/root"
for p in rq7700-cli rq7700-sim; do
    gzip -dc "$work/root/usr/share/man/man1/$p.1.gz" >"$work/$p.1"
    for section in NAME SYNOPSIS '"EXIT STATUS"' ENVIRONMENT FILES EXAMPLES; do
        grep -q "^\.SH $section\$" "$work/$p.1" || fail "the manual page of $p has no $section"
    done
done
for cmd in channels diff export-csv identity import-csv info new ports print read restore write; do
    grep -q "^\.SS $cmd\$" "$work/rq7700-cli.1" || fail "the manual page of rq7700-cli lacks the command $cmd"
done
# The screenshot the metainfo names is shipped, at the size it states.
shot=$work/root/usr/share/rq7700/screenshots/main-window.png
[ -s "$shot" ] || fail "the screenshot is not in the package"
read -r -a ihdr < <(od -An -tu1 -j16 -N8 "$shot")
size="$(((ihdr[0] << 24) | (ihdr[1] << 16) | (ihdr[2] << 8) | ihdr[3])) $(((ihdr[4] << 24) | (ihdr[5] << 16) | (ihdr[6] << 8) | ihdr[7]))"
stated=$(sed -n 's/.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\1 \2/p' \
    "$work/root/usr/share/metainfo/org.example.rq7700.metainfo.xml")
[ "$size" = "$stated" ] || fail "the screenshot is $size pixels, the metainfo says $stated"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/org.example.rq7700.metainfo.xml" ||
        fail "appstreamcli validate"
fi

# Tags at every level, informational and pedantic ones included, are listed; any tag but
# the spelling of a caption the radio's own software shows ("Enalbe") fails. The package's
# own overrides (the machine code read as "wtH") must be used: an override that matches
# nothing would hide the next real tag of that name.
lintian --no-cfg -i -I --pedantic --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
grep -qi "lintian: *error\|internal error" "$work/lintian.txt" && fail "lintian did not run"
allowed='spelling-error-in-binary Enalbe Enable '
# A sanitizer or fuzzing build's machine code differs: it may not hold "wtH" at all, and
# the override is then left unused there.
[ "${RQ_PACKAGE_HARDENED:-1}" = 1 ] ||
    allowed="$allowed|hardening-no-(bindnow|fortify-functions|relro|pie) |(unused|mismatched)-override spelling-error-in-binary wtH with "
if grep -E '^[EWIPX]: ' "$work/lintian.txt" | grep -vE "$allowed" >/dev/null; then
    fail "lintian reports tags"
fi
echo "package: lintian reports no tag but the caption spelling"
