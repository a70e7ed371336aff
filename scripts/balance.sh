#!/usr/bin/env bash
# The balance report: bot games of several strategies, drawn for a game designer.
#   bash scripts/balance.sh [GAMES] [SEEDS...]      (defaults: 200 games, seeds 1 2 3 4)
# Each strategy (the built-in player, one aiming at random, one picking skills at random, one
# that never touches the field) plays GAMES games, split over the seeds. Writes the figures (PNG
# and SVG) and index.html to build/balance/, or to $BALANCE_OUT.
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-200}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4)
case "$games" in '' | *[!0-9]* | 0) echo "balance: GAMES must be a whole number from 1" >&2; exit 2 ;; esac
for seed in "${seeds[@]}"; do
  case "$seed" in '' | *[!0-9]*) echo "balance: a seed must be a whole number: $seed" >&2; exit 2 ;; esac
done
out=${BALANCE_OUT:-build/balance}
strategies=(built-in random-aim random-skills still)
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target glimmerfort >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
per_seed=$(( (games + ${#seeds[@]} - 1) / ${#seeds[@]} ))
pids=()
for strategy in "${strategies[@]}"; do
  left=$games
  for seed in "${seeds[@]}"; do
    n=$(( left < per_seed ? left : per_seed ))
    [ "$n" -gt 0 ] || break
    left=$(( left - n ))
    # A game continues once: two game overs make one game.
    build/release/glimmerfort --headless --bot --games $(( 2 * n )) --seed "$seed" \
      --bot-strategy "$strategy" --bot-events "$work/$strategy-$seed.jsonl" \
      --data-dir "$work/data-$strategy-$seed" >/dev/null &
    pids+=($!)
    # At most four games at a time: the machine is shared.
    if [ ${#pids[@]} -ge 4 ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  done
done
for pid in "${pids[@]}"; do wait "$pid"; done
python3 scripts/balance/report.py "$work" "$out" "$games" "${seeds[@]}"
# A strategy that never meets a boss has no line to draw there: not worth a warning.
(cd "$out" && gnuplot figures.gp 2>&1 | { grep -v "no valid points" >&2 || true; })
echo "balance: $out/index.html"
