#!/usr/bin/env bash
# Keeps the engine layer free of the game: no file under platform/ includes a header of the game's
# folders, nor names one of the game's objects, tags, controls, clips or material properties in a
# string. The game hands those to the front ends in its look book (look/GameLook.cpp).
#
#   bash scripts/check_layers.sh [ROOT]    # ROOT defaults to the repository
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

game_dirs='app|game|stage|shooting|skills|services|camera|collection|presentation|scene|look'
# Words that only this game gives meaning to: its tags and object names, its controls and
# sprites, its clips and its material properties.
game_words='Cube|Ball|Balls|Laser|Missile|GuidedMissile|Barrier|Bomb|BombFlash|TimeStop|KingMob'
game_words+='|Boss|Spaceship|Turret|turret|Joystick|AdOverlay|PauseButton|ResumeButton|StartCube'
game_words+='|SideWall[A-Za-z]*|Warp|Wall|Frame|Line2?|isHome|ball_look|skill_[A-Za-z]*'
game_words+='|[a-z]+_(hit|explosion|break|click|beam|launch|shot)|music_[a-z]+|Vector1_[0-9A-F]+|_Glow'

failed=0
if grep -rnE "#include \"($game_dirs)/" platform/; then
  echo "check_layers: files under platform/ include the game's headers (above)" >&2
  failed=1
fi
# String literals only: the engine's own words (a cube mesh, a frame of time) stay free in code.
if grep -rnE "\"([^\"\\\\]|\\\\.)*\\b($game_words)\\b([^\"\\\\]|\\\\.)*\"" platform/ --include='*.h' \
  --include='*.cpp' | grep -vE '^[^:]+:[0-9]+:#include '; then
  echo "check_layers: files under platform/ name the game's objects, tags or clips (above);" \
    "the game's look book names them" >&2
  failed=1
fi
exit "$failed"
