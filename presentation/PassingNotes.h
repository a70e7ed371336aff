// Short notes that tell the player what just happened and go away by themselves: the "WAVE n"
// banner as a new wave starts, and the word after a skipped advertisement. They only show: they
// read labels, never the game, and count real time, so the game runs exactly as without them.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

// Shows its own object for a while, then hides it.
class PassingNote : public gf::Behaviour {
 public:
  float seconds = 2.5f;  // of real time, so that a held game time does not keep it up

  void Show(const std::string& text);
  void Update() override;

 private:
  float left_ = 0;
};

// Watches the HUD's wave number and shows the banner each time it goes up in play.
class WaveBanner : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* waveNumber = nullptr;  // the HUD's label of the wave
  PassingNote* banner = nullptr;
  std::vector<gf::GameObject*> covers;  // panels the banner gives way to (it would lie over them)

  void Update() override;

 private:
  std::string lastShown_;
};
