// Under the history's thumbnails, in words: each skill taken in this game with how many times,
// its level, in the order first taken ("Laser Lv 2 · Ball HP Lv 1").
#pragma once

#include "platform/scene.h"

class SkillHistorySummary : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* label = nullptr;

  void Update() override;
};
