// Plays the object's particle burst at every spawn of a pooled effect.
#pragma once

#include "platform/scene.h"

class BurstOnSpawn : public gf::Behaviour {
 public:
  void OnEnable() override;
};
