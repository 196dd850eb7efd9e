#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks what
# a user's apt-get would get: the files, a valid desktop entry and metainfo, a
# manual page that renders, and the declared run-time dependencies. Nothing is
# installed.
# Usage: check_package.sh <cpack> <build dir>
set -euo pipefail
cpack=$1
build=$2
out=$(mktemp -d "$build/package-test.XXXXXX")
trap 'rm -rf "$out"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A private output directory, so tests in other build trees or a hand-made
# package in this one are neither overwritten nor picked up.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$out"/tarvisk_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no tarvisk_*.deb"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb")
for path in usr/bin/ombrel usr/share/applications/tarvisk.desktop \
  usr/share/icons/hicolor/16x16/apps/tarvisk.png usr/share/icons/hicolor/32x32/apps/tarvisk.png \
  usr/share/icons/hicolor/scalable/apps/tarvisk.svg usr/share/man/man1/ombrel.1.gz \
  usr/share/tarvisk/help/ru/topic-1.html usr/share/tarvisk/help/ru/topic-4.html \
  usr/share/tarvisk/help/en/topic-1.html usr/share/tarvisk/help/en/topic-4.html \
  usr/share/doc/tarvisk/copyright; do
  grep -Eq "[[:space:]]\./$path\$" <<<"$contents" || fail "the package lacks /$path"
done
grep -Eq '^-rwxr-xr-x .*\./usr/bin/ombrel$' <<<"$contents" || fail "/usr/bin/ombrel is not executable"

# Validate the entry as shipped, not the one in the source tree.
dpkg-deb -x "$deb" "$out/root"
desktop-file-validate "$out/root/usr/share/applications/tarvisk.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Exec=ombrel' "$out/root/usr/share/applications/tarvisk.desktop" ||
  fail "the desktop entry does not start ombrel"

# The software-centre description, named after its component id; a warning
# fails validation too.
metainfos=("$out"/root/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfos[0]}" ] || fail "the package lacks a metainfo file in /usr/share/metainfo"
[ "${#metainfos[@]}" -eq 1 ] || fail "the package has more than one metainfo file"
metainfo=${metainfos[0]}
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "the metainfo is not named after its id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
appstreamcli validate-tree --no-net "$out/root" || fail "appstreamcli rejects the installed tree"
grep -q '<launchable type="desktop-id">tarvisk.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the desktop entry"
! grep -q '@[A-Z_]*@' "$metainfo" || fail "the metainfo has a placeholder left unsubstituted"

# The manual page renders without a warning, with its Russian labels in a
# UTF-8 locale and transliterated on an ASCII terminal.
manpage=$out/root/usr/share/man/man1/ombrel.1.gz
for locale_label in C.UTF-8:Усиление C:Usilenie; do
  locale=${locale_label%%:*}
  warnings=$(LC_ALL=$locale MANWIDTH=80 man -l "$manpage" 2>&1 >"$out/man.txt") ||
    fail "man cannot render the manual page in $locale"
  [ -z "$warnings" ] || fail "man warns about the manual page in $locale: $warnings"
  grep -q '^NAME' "$out/man.txt" || fail "the manual page has no NAME section in $locale"
  grep -q "${locale_label#*:}" "$out/man.txt" || fail "the gain label is missing in $locale"
done
warnings=$(zcat "$manpage" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"

[ "$(dpkg-deb -f "$deb" Package)" = tarvisk ] || fail "package name is not tarvisk"
[ "$(dpkg-deb -f "$deb" Section)" = sound ] || fail "section is not sound"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libpulse0 libqt6widgets6 libfftw3-double3 qt6-qpa-plugins fonts-liberation; do
  grep -Eq "(^|, )$library( |,|\$)" <<<"$depends" || fail "Depends does not name $library"
done
echo "OK: $(basename "$deb")"
