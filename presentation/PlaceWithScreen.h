// Moves an interface object that two screens share to another place while one of them is shown:
// the alerts, which come up at home as well as in play, sit clear of each screen's controls.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene.h"

class PlaceWithScreen : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* screen = nullptr;
  glm::vec2 onScreen{0};   // the object's offset from its anchor while `screen` is shown
  glm::vec2 elsewhere{0};  // ... and while it is not

  void OnEnable() override;
  void Update() override;
};
