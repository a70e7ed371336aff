#!/usr/bin/env bash
# Writes what the game does, headless, into one folder, so that two builds can be compared file
# by file (a speed change must leave every byte as it was):
#   bash scripts/behaviour.sh OUT_DIR [BINARY]      (BINARY defaults to build/release/glimmerfort)
#   diff -r BEFORE_DIR AFTER_DIR
# It captures the built-in player's 20 games (seed 1), every example and docs scene, and the
# late-game bench scenes played on with their state every 10 s, each with a fresh data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: behaviour.sh OUT_DIR [BINARY]}
bin=${2:-build/release/glimmerfort}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # NAME ARGS...: one run with a fresh data folder, its output and exit status kept
  local name=$1
  shift
  local data="$work/$name"
  mkdir -p "$data"
  local status=0
  "$bin" --headless --seed 1 --data-dir "$data" "$@" >"$work/out" 2>"$work/err" || status=$?
  # The wall times of the player's games differ from run to run; all else must not.
  sed -E 's/ \| wall time [0-9.]+ s//' "$work/out" >"$out/$name.out"
  # The log's clock times differ from run to run; the lines themselves must not.
  sed -E 's/^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} //' "$work/err" >"$out/$name.err"
  echo "$status" >"$out/$name.status"
}

run bot-20 --bot --games 20
for f in examples/*.jsonl docs/scenes/*.jsonl; do
  run "$(basename "$(dirname "$f")")-$(basename "$f" .jsonl)" --script "$f"
done
# The bench scenes are set-ups: they are played on for a minute here, their state read every 10 s.
for f in bench/scenes/late-game*.jsonl; do
  script="$work/$(basename "$f")"
  cp "$f" "$script"
  for _ in 1 2 3 4 5 6; do
    printf '%s\n' '{"do":"advance","seconds":10}' '{"do":"state"}' >>"$script"
  done
  run "bench-$(basename "$f" .jsonl)" --script "$script"
done
echo "behaviour written to $out ($(ls "$out" | wc -l) files)"
