// What the game-over panel says about the game just ended: the wave it reached, the best wave,
// and a "NEW BEST!" mark when this game raised the best. It watches from an object that is
// always shown, so that it sees the best as it was when the game began.
#pragma once

#include "platform/scene.h"

class GameOverSummary : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* panel = nullptr;     // the game-over panel
  gf::GameObject* home = nullptr;      // the home screen: no game runs while it is shown
  gf::GameObject* waveText = nullptr;  // "WAVE 12"
  gf::GameObject* bestText = nullptr;  // "BEST 40"
  gf::GameObject* newBest = nullptr;   // shown when the best is this game's

  void Start() override;
  void Update() override;

 private:
  int bestBefore_ = 0;  // the best this game has to beat
  int lastWave_ = 0;
};
