// The aiming hints' look for a player who knows how to aim: after their first drag in play the
// hints fade out and stay faded, and for a player whose best is above 5 they are faded from the
// start. The game still shows and hides the hints as it always has; only how strongly they are
// drawn changes.
#pragma once

#include <vector>

#include "platform/scene.h"

class DataManager;
class PlayOnlyLook;

class HintFade : public gf::Behaviour {
 public:
  static constexpr int kKnownBest = 5;         // above this best the hints start faded
  static constexpr float kFadeSeconds = 0.6f;  // of real time, from the first drag

  // ---- Set by the scene ----
  std::vector<PlayOnlyLook*> hints;
  gf::GameObject* joystick = nullptr;  // a touch is a drag only while it is out and play runs
  DataManager* record = nullptr;

  void Update() override;

 private:
  bool dragged_ = false;
  float strength_ = 1;
};
