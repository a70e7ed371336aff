// On the game-over screen, an arrow over the cube that ended the game, drawn above the panel so
// the player sees what got through, unless one of the panel's buttons is in its place. It only
// shows: it reads the cube's mark and place.
#pragma once

#include "platform/scene.h"

class LossMarker : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* panel = nullptr;   // the game-over panel: the arrow shows with it
  gf::GameObject* cubes = nullptr;   // the container the cubes in play hang under
  gf::GameObject* camera = nullptr;  // the camera the field is seen through
  gf::GameObject* arrow = nullptr;   // a control anchored at the canvas's bottom left

  void Update() override;

 private:
  const gf::GameObject* MarkedCube() const;
};
