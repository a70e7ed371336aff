#!/usr/bin/env bash
# Installs the build's packages, builds Glimmerfort and runs it. Extra arguments go to the game.
# With --web: builds the browser build and serves build/web on 127.0.0.1:8080 (--bind ADDRESS
# and --port N to serve elsewhere, e.g. to a phone on the same network).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ "${1:-}" = "--web" ]; then
  shift
  address=127.0.0.1
  port=8080
  while [ $# -gt 0 ]; do
    case "$1" in
      --bind) address=${2:?--bind needs an address}; shift 2 ;;
      --port) port=${2:?--port needs a number}; shift 2 ;;
      *) echo "run.sh --web: unknown option $1 (known: --bind ADDRESS, --port N)" >&2; exit 2 ;;
    esac
  done
  bash scripts/web-deps.sh
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(nproc 2>/dev/null || echo 2)"
  echo "Glimmerfort is served at http://$address:$port/ (Ctrl-C stops it)"
  exec python3 -m http.server "$port" --bind "$address" --directory build/web
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target glimmerfort
exec build/release/glimmerfort "$@"
