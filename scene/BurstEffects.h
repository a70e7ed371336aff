// The bursts of the field: the shatter of a boss or a bomb cube (a block of pieces flung apart),
// with an optional flash over the whole field, and plain particle bursts.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene.h"

struct BurstLook {
  std::string name;  // the template's and pool's name: unique in the game
  glm::vec4 colour{1};
  int count = 24;  // particles
  float speed = 3;
  float size = 0.15f;
};

// Particles only; back in the pool a second after each spawn.
gf::Template BurstEffect(const BurstLook& look);
// Particles and a shatter of pooled pieces (back in the pool a second later too); with
// `flashField`, the whole field lights up for a moment.
gf::Template ShatterEffect(const BurstLook& look, bool flashField);
