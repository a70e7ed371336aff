// A barrier: a wall that slides in from the far end of the field and stops balls (unless the
// pass-barrier skill is taken). It takes its width and lane when it first comes in and keeps
// them for the rest of the app's run; the wall at the turret's end switches it off.
#pragma once

#include "platform/scene.h"

class Barrier : public gf::Behaviour {
 public:
  static constexpr float kRestZ = -20;  // where a barrier starts and waits

  float barrierVelocity = 0.1f;  // distance along +z per physics step

  // Off, and back at the far end for its next run.
  void PutAway();

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(gf::GameObject& other) override;
};
