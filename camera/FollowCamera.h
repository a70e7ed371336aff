// Keeps an object looking at a target and, if asked, circling it over the top.
#pragma once

#include "platform/scene.h"

class FollowCamera : public gf::Behaviour {
 public:
  static constexpr float kOrbitDegreesPerSecond = 15;

  gf::GameObject* target = nullptr;  // without one the behaviour does nothing
  bool orbitY = false;               // also turn about the target, around the world x axis

  void Update() override;
};
