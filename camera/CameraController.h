// The rendering camera's own behaviour: the shake that big hits give it and its rest position.
// The views and the turning sky come with the rest of the camera work; this is the part other
// subsystems call.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene.h"

class CameraController : public gf::Behaviour {
 public:
  // The one in the scene, or a new object "Camera" carrying one.
  static CameraController& Instance();

  float SkyboxSpeed = 10;                // degrees a second
  gf::GameObject* playCamera = nullptr;  // its position at start is the shake's rest position
  glm::vec3 originPos{0};
  bool isShake = false;  // a standard shake asked for by a big hit, taken at the next step

  // Shakes the camera by up to `_amount` for `_duration` seconds, then puts it back.
  gf::Task Shake(float _amount, float _duration);
  // Puts the camera back at its rest position at once.
  void CameraOrigin();
};
