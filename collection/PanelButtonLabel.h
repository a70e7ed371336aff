// The turret panel button leads to the turret view from home and back home from there: it shows
// on both screens and says where it leads.
#pragma once

#include "platform/scene.h"

class PanelButtonLabel : public gf::Behaviour {
 public:
  gf::GameObject* button = nullptr;
  gf::GameObject* home = nullptr;
  gf::GameObject* turretPanel = nullptr;
  gf::GameObject* skinPanel = nullptr;  // covers home: the button hides under it

  void Update() override;
};
