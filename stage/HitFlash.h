// The hit flash every kind of cube shows: its first mesh renderer lights up for a moment. And the
// mark of the cube that ended a game, on the same renderer.
#pragma once

#include "platform/scene.h"

namespace gf {
class MeshRenderer;
}

inline constexpr float kHitFlashLength = 0.1f;  // seconds of game time

// Switches the flash of `cube` on or off; `renderer` caches the cube's first mesh renderer
// among its children and is looked up again while missing. Says whether there was one.
bool SetHitFlash(gf::GameObject& cube, gf::MeshRenderer*& renderer, bool on);

// Marks `cube` as the one that ended the game, or takes the mark off (a new life), the same way.
bool SetLossMark(gf::GameObject& cube, gf::MeshRenderer*& renderer, bool on);
