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
  emscripten dpkg-dev tcl8.6 chromium
)
# The browser build compiles SDL2, SDL2_mixer, SQLite and ImGui from Debian's source packages.
SOURCES=/etc/apt/sources.list.d/glimmerfort-src.sources
fresh_sources=""
if ! grep -rqs "^Types:.*deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
  $SUDO tee "$SOURCES" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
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
# The browser tests' driver, pinned by the committed lockfile (node and npm come with the machine).
cd "$(dirname "$0")/../tests/web"
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error
