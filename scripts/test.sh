#!/usr/bin/env bash
# Installs the build's packages, builds Glimmerfort and runs every test: a release build, then
# the same tests under the address and undefined-behaviour sanitizers; then what `cmake --install`
# and `cpack -G DEB` make; then a minute of fuzzing for each fuzz target and a short soak of bot
# games (memory must stay flat across games); then the browser build, played in Debian's headless
# chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
echo "== layers"
bash scripts/check_layers.sh
jobs=$(nproc 2>/dev/null || echo 2)
for preset in release sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== install and package"
bash scripts/package-check.sh build/release
echo "== fuzzing (${GF_FUZZ_SECONDS:-60} s a target)"
bash scripts/fuzz.sh "${GF_FUZZ_SECONDS:-60}"
echo "== soak"
bash scripts/soak.sh 60 release 30
bash scripts/soak.sh 3 sanitize 1
echo "== web build"
bash scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "== browser tests"
GF_BINARY=build/release/glimmerfort node --test tests/web/
