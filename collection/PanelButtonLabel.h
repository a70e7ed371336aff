// The turret panel button leads to the turret view from home and back home from there: it shows
// on both screens, says where it leads, and sits where each screen has room for it.
#pragma once

#include <glm/vec2.hpp>

#include <vector>

#include "platform/scene.h"

namespace gf {
class UiRect;
}

class PanelButtonLabel : public gf::Behaviour {
 public:
  gf::GameObject* button = nullptr;
  gf::GameObject* home = nullptr;
  gf::GameObject* turretPanel = nullptr;
  // Screens that cover home (the skin panel, the leaderboard): the button hides under them.
  std::vector<gf::GameObject*> covers;
  glm::vec2 homeOffset{0};        // its place at home
  glm::vec2 turretViewOffset{0};  // and in the turret view, clear of the turret

  void Start() override;
  void Update() override;

 private:
  gf::UiRect* rect_ = nullptr;  // found once: the button is looked at every frame
};
