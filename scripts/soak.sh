#!/usr/bin/env bash
# Plays GAMES games with the built-in player and watches the game's memory: the anonymous peak at
# the end may exceed the one after the first EARLY games by at most 20 %, and the run must end
# cleanly (under the sanitize preset: without a sanitizer report).
#   bash scripts/soak.sh [GAMES] [PRESET] [EARLY]     (defaults: 1000 release 50)
# Builds the preset first if needed. Prints one line per EARLY games and a verdict. Each line also
# gives the peak of the anonymous part alone (heap and stacks, read after every line the game
# prints): that is where a leak shows; the rest of the resident memory is the program's and its
# libraries' pages mapped from disk, which swing by up to a megabyte between identical runs with
# the state of the page cache.
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000}
preset=${2:-release}
early=${3:-50}
[ "$early" -lt "$games" ] || early=$(( games > 1 ? games / 2 : 1 ))
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)" --target glimmerfort >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/out"
build/"$preset"/glimmerfort --headless --bot --games "$games" --seed 20261224 \
  --data-dir "$work/data" >"$work/out" 2>"$work/err" &
pid=$!
anon_peak=0
sample() {
  local p a
  read -r p a < <(awk '/^VmHWM:/ {p = $2} /^RssAnon:/ {a = $2} END {print p, a}' \
    "/proc/$pid/status" 2>/dev/null) || true
  [ -n "${p:-}" ] && last_peak=$p
  if [ -n "${a:-}" ] && [ "$a" -gt "$anon_peak" ]; then anon_peak=$a; fi
}
early_peak=""
early_anon=""
last_peak=""
played=0
start=$(date +%s)
while IFS= read -r line; do
  case "$line" in
    game\ *)
      played=$((played + 1))
      sample
      if [ "$played" -eq "$early" ]; then early_peak=$last_peak; early_anon=$anon_peak; fi
      if [ $((played % early)) -eq 0 ]; then
        echo "after $played games: peak resident memory ${last_peak:-?} kB (anonymous ${anon_peak} kB) ($(( $(date +%s) - start )) s)"
      fi
      ;;
    *) sample ;;
  esac
done <"$work/out"
set +e
wait "$pid"
status=$?
set -e
if [ "$status" -ne 0 ] || grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/err"; then
  echo "soak: the game failed (exit $status):"
  tail -n 30 "$work/err"
  exit 1
fi
if [ "$played" -lt "$games" ]; then
  echo "soak: only $played of $games games were played"
  exit 1
fi
if [ "$preset" = sanitize ]; then
  echo "soak: $played games under the sanitizers, no report"
  exit 0
fi
# A leak shows in the anonymous memory and grows with every game; the pools' high-water marks
# settle once the games have reached their usual waves, which the first EARLY games do. The whole
# resident peak is printed for the record but not judged: its file-mapped part swings with the
# page cache.
limit=$(( early_anon + early_anon / 5 ))
echo "soak: $played games; anonymous peak ${anon_peak} kB after all, ${early_anon} kB after $early (limit ${limit} kB); resident peak ${last_peak} kB, ${early_peak} kB after $early"
[ "$anon_peak" -le "$limit" ] || { echo "soak: memory grows across games"; exit 1; }
