#!/usr/bin/env bash
# Regenerates the README's pictures. Each docs/screenshot-NAME.png is the last frame of the scene
# docs/scenes/NAME.jsonl (scenario commands, one JSON object a line), played in a 720x1280 virtual
# display with a fixed seed and a fresh data and cloud folder, so a picture depends on nothing but
# its scene and the game. Builds the release game first when it is out of date.
#
#   bash scripts/screenshots.sh              # every scene
#   bash scripts/screenshots.sh home pause   # only these
#
# A scene whose command fails (a control that is not shown, a bad line) stops the script: the game
# has moved on and the scene needs a look, rather than a wrong picture landing in docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 6)) && jobs=6
cmake --build --preset release -j "$jobs" --target glimmerfort

game=build/release/glimmerfort

# The seed of a scene: 1, or the one whose draws give the scene what it shows.
scene_seed() {
  case "$1" in
    cube-kinds) echo 2 ;; # a boss wave whose one row has three cubes, every cube in a lane of its own
    *) echo 1 ;;
  esac
}

# Options a scene needs beyond the common ones.
scene_options() {
  case "$1" in
    boss-label) echo --fps ;;
  esac
}

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for scene in docs/scenes/*.jsonl; do
    names+=("$(basename "$scene" .jsonl)")
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for name in "${names[@]}"; do
  scene=docs/scenes/$name.jsonl
  if [ ! -f "$scene" ]; then
    echo "$name: no scene $scene" >&2
    failed=1
    continue
  fi
  run=$work/$name
  mkdir -p "$run"
  # shellcheck disable=SC2046 # the options are single words
  if ! xvfb-run -a -s "-screen 0 720x1280x24" "$game" --script "$scene" --seed "$(scene_seed "$name")" \
    --data-dir "$run/data" --cloud "$run/cloud" $(scene_options "$name") \
    --screenshot "$run/shot.png" >"$run/answers" 2>"$run/errors"; then
    echo "$name: the game failed:" >&2
    cat "$run/errors" >&2
    failed=1
    continue
  fi
  # The runner answers every command line in order; the first refusal names the scene's line.
  bad=$(grep -n -m1 '"ok":false' "$run/answers" || true)
  if [ -n "$bad" ]; then
    line=${bad%%:*}
    echo "$name: command $line of $scene was refused: ${bad#*:}" >&2
    echo "  $(grep -v '^[[:space:]]*$' "$scene" | sed -n "${line}p")" >&2
    failed=1
    continue
  fi
  mv "$run/shot.png" "docs/screenshot-$name.png"
  echo "docs/screenshot-$name.png"
done
exit "$failed"
