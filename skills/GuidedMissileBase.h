// A guided missile: it launches up and away from the turret for half a second, picks a cube and
// homes on it, turning faster as it speeds up. The cube it touches takes its damage and returns
// it to the pool; a missile with nothing to home on bursts where it is.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace gf {
class AudioSource;
class Rigidbody;
}  // namespace gf

class GuidedMissileBase : public gf::Behaviour {
 public:
  static constexpr float kLaunchSeconds = 0.5f;
  static constexpr float kStartSpeed = 6;
  static constexpr float kLaunchSpeed = 5;
  static constexpr float kSpeedGain = 0.4f;  // a frame, while the speed is at most kTopSpeed
  static constexpr float kTopSpeed = 17;

  // ---- Settings (from the template) ----
  int index = 1;                  // which launch direction: 1 left, 2 right
  glm::vec3 direction{0, 1, -1};  // launch direction; set by `index`
  gf::Template ps;                // burst where a flight ends without a hit
  // A flight that has not hit anything after this many seconds of game time ends with its
  // burst, so a missile circling the place of a cube that has left play never stays for good.
  float maxFlightSeconds = 10;

  // ---- State ----
  gf::GameObject* CubeContainer = nullptr;  // the parent of every cube in play
  float speed = kStartSpeed;
  float launchSpeed = kLaunchSpeed;
  gf::ObjectRef target;  // the cube homed on; kept from one flight to the next
  gf::Rigidbody* rb = nullptr;
  gf::AudioSource* audioSource = nullptr;

  gf::Task GuidedMisslieLaunch();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void ChooseTarget();
  void LookAlong(glm::vec3 heading);
  void EndFlight();

  float flightSeconds_ = 0;
};
