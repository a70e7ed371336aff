// The names and how-to texts of the skin panel's items.
#pragma once

#include <vector>

#include "platform/scene.h"

class SetSkinDescription : public gf::Behaviour {
 public:
  // One per skin 0..17: child 1 carries the name label, child 2 the how-to label.
  std::vector<gf::GameObject*> SkinItems;

  // The how-to texts again, "Owned" on every owned skin.
  void ReRendering();

  // The names and how-to texts, set as the panel first shows (before the opening control
  // rewrites the how-to texts).
  void Awake() override;
};
