// One entry of the turret panel: while the panel shows and this entry's toggle is on, its turret
// is the one on the field, firing and aiming from its own muzzle.
#pragma once

#include "platform/scene.h"

namespace gf {
class Animator;
class UiToggle;
}  // namespace gf
class BallPoolManager;
class Tracing;

class RenderTurret : public gf::Behaviour {
 public:
  int turretIndex = 0;
  gf::GameObject* Turret = nullptr;  // the model on the field; its second child is the muzzle
  gf::Animator* turretAnimator = nullptr;
  gf::GameObject* BallPooling = nullptr;  // carries the volley
  gf::GameObject* StartPoint = nullptr;   // carries the aim line
  gf::GameObject* ShooterSpotLight = nullptr;

  void ToggleLight(int turretIndex);

  void Start() override;
  void Update() override;

 private:
  // Found once: the entry runs every frame while the panel shows.
  gf::UiToggle* toggle_ = nullptr;
  BallPoolManager* volley_ = nullptr;
  Tracing* aim_ = nullptr;
};
