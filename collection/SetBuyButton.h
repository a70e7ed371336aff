// The turret panel's buttons: every owned turret selectable, the chosen one marked "Selected",
// and a readout of the owned turrets. Rebuilt each time the panel shows and after every choice.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

class SetBuyButton : public gf::Behaviour {
 public:
  std::string currentSprite;
  std::string defaultSprite;
  std::vector<gf::GameObject*> buyButtons;  // turrets 0..6; each has a text label
  gf::GameObject* Console = nullptr;        // readout of the owned turrets

  void ReRendering();

  void OnEnable() override;
};
