// A laser beam: it appears in a lane at the turret's end and sweeps down the field, through
// everything it touches, until it is past the far end. The cubes it touches take its damage.
#pragma once

#include "platform/scene.h"

namespace gf {
class AudioSource;
}

class LaserBase : public gf::Behaviour {
 public:
  static constexpr float kStartZ = 6;   // where a beam comes in, behind the turret
  static constexpr float kEndZ = -20;   // past this it goes back to the pool
  static constexpr float kStep = 0.5f;  // distance along its own -z per physics step
  static constexpr int kLaneMin = -3, kLaneMax = 3;

  int xPosition = 0;                       // the beam's lane
  gf::AudioSource* audioSource = nullptr;  // the beam's own sound

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void TakeLane();
};
