// Keeps a play hint (the aiming arrows and words) out of sight while a screen that is not play
// covers the field — home, the load question, pause, game over — without hiding the object the
// game shows and hides: only its text fades out, and back in when play returns.
#pragma once

#include <vector>

#include "platform/scene.h"

class PlayOnlyHint : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  std::vector<gf::GameObject*> screens;  // while any of these is shown the hint is not drawn

  void Start() override;
  void Update() override;

 private:
  float shownAlpha_ = 1;
};
