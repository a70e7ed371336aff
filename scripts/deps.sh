#!/usr/bin/env bash
# Installs what building and testing Glimmerfort needs on Debian 12.
set -euo pipefail
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
PACKAGES=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev libspdlog-dev libfmt-dev libglm-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libstb-dev libsqlite3-dev
  fonts-dejavu-core fonts-nanum xvfb xauth libgl1-mesa-dri
  clang-14 libclang-rt-14-dev
  librsvg2-bin help2man desktop-file-utils appstream dpkg-dev file
  gnuplot-nox python3 libutfcpp-dev libxxhash-dev libfontconfig-dev libx11-dev
  emscripten tcl8.6 chromium fonttools
)
# The browser tests run on node with npm's packages. A machine that has a node of its own (with
# its own npm) keeps it; a fresh Debian gets Debian's. Debian's emscripten brings nodejs but not
# npm, so each is asked for apart.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)
# The browser build compiles SDL2, SDL2_mixer, SQLite and ImGui from Debian's source packages.
SOURCES=/etc/apt/sources.list.d/glimmerfort-src.sources
fresh_sources=""
# The source entries mirror the machine's own binary entries, so the sources come from wherever its
# packages already do.
if ! grep -rqs "^Types:.*deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      if [ -f "$f" ]; then sed 's/^Types: *deb$/Types: deb-src/' "$f"; echo; fi
    done
    if [ -f /etc/apt/sources.list ]; then sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list; fi
  } | $SUDO tee "$SOURCES" >/dev/null
  [ -s "$SOURCES" ] || { echo "deps: found no apt source entries to mirror as deb-src" >&2; exit 2; }
  fresh_sources=1
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ -n "$fresh_sources" ]; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The browser tests' driver, pinned by the committed lockfile.
cd "$(dirname "$0")/../tests/web"
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error
