// A laser source of its own, for a scene that wants beams regardless of the laser skill: a beam
// every second while the game runs.
#pragma once

#include "platform/scene.h"

class TempLaserProducer : public gf::Behaviour {
 public:
  static constexpr float kPeriod = 1;  // seconds of game time between beams

  gf::Template Laser;  // beam template

  gf::Task LaserProducer();
  void Start() override;
};
