// The load-or-new question names the saved game it offers: "Resume from wave 7".
#pragma once

#include "platform/scene.h"

class SavedGameNote : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* note = nullptr;  // the label that names the wave

  void Update() override;
};
