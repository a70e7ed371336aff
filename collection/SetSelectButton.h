// The skin panel's buttons: for every owned skin either its watch-an-advertisement button or its
// select button, the chosen one marked "Selected". Rebuilt from the record each time the panel
// shows, after every choice and after a watched skin advertisement.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

class SetSelectButton : public gf::Behaviour {
 public:
  // The one in the scene, or a new object "SetSelectButton" carrying one.
  static SetSelectButton& Instance();

  std::string currentSprite;                 // picture of the selected skin's button
  std::string defaultSprite;                 // picture of every other skin button
  std::vector<gf::GameObject*> skinButtons;  // skins 0..17; each has a text label
  std::vector<gf::GameObject*> adsButtons;   // skins 0..14
  std::vector<gf::GameObject*> HowTos;       // skins 0..14: how to obtain one not owned yet

  void ReRendering();

  void Start() override;
  void OnEnable() override;
};
