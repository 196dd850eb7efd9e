#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks what
# a user's apt-get would get: the files, a valid desktop entry and the
# declared run-time dependencies. Nothing is installed.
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
  usr/share/icons/hicolor/scalable/apps/tarvisk.svg; do
  grep -Eq "[[:space:]]\./$path\$" <<<"$contents" || fail "the package lacks /$path"
done
grep -Eq '^-rwxr-xr-x .*\./usr/bin/ombrel$' <<<"$contents" || fail "/usr/bin/ombrel is not executable"

# Validate the entry as shipped, not the one in the source tree.
dpkg-deb -x "$deb" "$out/root"
desktop-file-validate "$out/root/usr/share/applications/tarvisk.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Exec=ombrel' "$out/root/usr/share/applications/tarvisk.desktop" ||
  fail "the desktop entry does not start ombrel"

[ "$(dpkg-deb -f "$deb" Package)" = tarvisk ] || fail "package name is not tarvisk"
[ "$(dpkg-deb -f "$deb" Section)" = sound ] || fail "section is not sound"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libpulse0 libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
  grep -Eq "(^|, )$library( |,|\$)" <<<"$depends" || fail "Depends does not name $library"
done
echo "OK: $(basename "$deb")"
