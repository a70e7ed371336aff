// Props that spin at a constant rate about one axis; the turn is set whole each frame.
#pragma once

#include "platform/scene.h"

// About z.
class RotateCube : public gf::Behaviour {
 public:
  float z = 0;          // degrees
  int rotateSpeed = 0;  // degrees a second, set by the scene

  void Update() override;
};

// About y.
class RotateCubeY : public gf::Behaviour {
 public:
  float y = 0;          // degrees
  int rotateSpeed = 0;  // degrees a second, set by the scene

  void Update() override;
};
