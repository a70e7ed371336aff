#!/usr/bin/env bash
# Installs the build's packages, builds Glimmerfort and runs it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target glimmerfort
exec build/release/glimmerfort "$@"
