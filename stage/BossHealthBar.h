// A health bar over the boss cube: it empties from the screen's right as the boss loses hit
// points, from green to red. It only shows: it reads the boss's hit points, never sets them.
#pragma once

#include "platform/scene.h"

namespace gf {
class MeshRenderer;
}
class CubeBase;

class BossHealthBar : public gf::Behaviour {
 public:
  // ---- Set by the template ----
  gf::GameObject* bar = nullptr;   // holds the back and the fill
  gf::GameObject* fill = nullptr;  // its x scale is the share of hit points left
  float width = 1;                 // of the full fill
  glm::vec3 fillSize{1};           // the full fill's scale

  // The share of the boss's hit points left, as the bar shows it.
  float shown() const { return shown_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Show(float share);

  float shown_ = -1;
};
