// The game's models: the turret, the boss, the barrier, the field's frame, the spaceship, the
// decorations that tell cube kinds apart, and the seven turret models, each a fixed base and a
// turning head ("turret<N>base", "turret<N>head"). Built from the primitive meshes.
#pragma once

#include <vector>

#include "platform/look/book.h"

inline constexpr int kTurretModels = 7;

std::vector<gf::look::NamedShape> TurretModels();
// Every model above, by its lower-case name.
std::vector<gf::look::NamedShape> GameModels();
