// Shows an object exactly while another one is shown: a spotlight with the tip it points out,
// the home scene's props with the home screen.
#pragma once

#include "platform/scene.h"

class ShowWith : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* target = nullptr;  // shown and hidden
  gf::GameObject* leader = nullptr;  // ... as this one is

  void Update() override;
};
