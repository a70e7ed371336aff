#!/usr/bin/env bash
# Installs the build's packages, builds Glimmerfort and runs it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target glimmerfort
if [ $# -eq 0 ]; then
  set -- --headless --script examples/first-game.jsonl --data-dir "${TMPDIR:-/tmp}/glimmerfort-demo"
fi
exec build/release/glimmerfort "$@"
