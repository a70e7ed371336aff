#!/usr/bin/env bash
# Checks what an installed Glimmerfort is: `cmake --install` into a staging folder gives the
# program, the menu entry, the icons, the metainfo, the manual page and the licence, and the
# validators pass; `cpack -G DEB` gives a package whose files are those, whose dependencies this
# Debian can meet, and whose program starts from the unpacked tree.
# Usage: bash scripts/package-check.sh [BUILD_DIR] (default build/release, built already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
id=org.glimmerfort.Glimmerfort
expected=(
  games/glimmerfort
  share/applications/$id.desktop
  share/icons/hicolor/scalable/apps/$id.svg
  share/metainfo/$id.metainfo.xml
  share/man/man6/glimmerfort.6.gz
  share/doc/glimmerfort/copyright
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done

fail() { echo "package check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/stage" >/dev/null
for f in "${expected[@]}"; do
  [ -s "$work/stage/$f" ] || fail "cmake --install did not install $f"
done
desktop-file-validate "$work/stage/share/applications/$id.desktop"
appstreamcli validate --no-net --no-color "$work/stage/share/metainfo/$id.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$work/stage/share/metainfo/$id.metainfo.xml"
for size in 16 64 512; do
  file "$work/stage/share/icons/hicolor/${size}x${size}/apps/$id.png" |
    grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is not a ${size}x${size} PNG"
done
zcat "$work/stage/share/man/man6/glimmerfort.6.gz" | grep -q -- '--data-dir' ||
  fail "the manual page lists no options"
"$work/stage/games/glimmerfort" --version | grep -q '^glimmerfort [0-9]' ||
  fail "the installed program does not say its version"

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/glimmerfort_*.deb)
listed=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in "${expected[@]}"; do
  grep -qx "./usr/$f" <<<"$listed" || fail "the package lacks /usr/$f"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
# The dependencies resolve on this Debian (a simulation: nothing is installed).
apt-get install --simulate --no-install-recommends "$deb" >/dev/null ||
  fail "the package's dependencies cannot be met"
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/games/glimmerfort" --version >/dev/null || fail "the packed program does not start"
echo "package check: $(basename "$deb") installs ${#expected[@]} files; validators pass"
