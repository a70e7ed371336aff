// A hint arrow that bobs between its rest place and a little below, in real time, so it keeps
// moving while the game stands still (the first skill choice, the pause menu).
#pragma once

#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace gf {
class UiRect;
}

class BounceArrow : public gf::Behaviour {
 public:
  float mCount = 0;
  float duration = 0.3f;  // seconds of one leg
  int direction = 1;
  glm::vec3 originPos{0};
  glm::vec3 toPos{0};
  gf::UiRect* mTransform = nullptr;

  void Start() override;
  void Update() override;
};
