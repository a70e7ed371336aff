// Pooled effects that return themselves to the pool a fixed time after each spawn.
#pragma once

#include "platform/pool.h"
#include "platform/scene.h"

class AutoDespawn : public gf::Behaviour {
 public:
  void OnEnable() override;
  void CallDespawn();  // despawns the object now
};

class DestroySelf : public gf::Behaviour {
 public:
  void OnEnable() override;
  void Despawn();  // despawns the object now
};
