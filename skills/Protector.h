// The protector: a ball that circles a point just behind the turret and hits the cubes that come
// that close. Its speed rises with the protector-speed skill.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene.h"

class Protector : public gf::Behaviour {
 public:
  static constexpr glm::vec3 kPivot{0, 1, 2};

  float defaultProtectorSpeed = 70;  // degrees a second per protector-speed level

  void Start() override;
  void Update() override;
};
