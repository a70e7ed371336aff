#include "presentation/RotateCube.h"

#include <cmath>

namespace {
// One more frame's worth of spin, kept within a turn so a long run loses no precision.
float Spun(float angle, int rotateSpeed, float seconds) {
  return std::fmod(angle + static_cast<float>(rotateSpeed) * seconds, 360.0f);
}
}  // namespace

void RotateCube::Update() {
  z = Spun(z, rotateSpeed, clock().deltaTime);
  gameObject().SetEulerAngles({0, 0, z});
}

void RotateCubeY::Update() {
  y = Spun(y, rotateSpeed, clock().deltaTime);
  gameObject().SetEulerAngles({0, y, 0});
}
