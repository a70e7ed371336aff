// On the game-over screen, an arrow over the cube that ended the game, drawn above the panel so
// the player sees what got through, unless one of the panel's buttons is in its place. It only
// shows: it reads the cube's mark and place.
#pragma once

#include <glm/mat4x4.hpp>

#include "platform/scene.h"

// From the world to clip space on the reference layout, through `camera` (which has a camera
// component), as the front end projects the field.
glm::mat4 LayoutProjection(const gf::GameObject& camera);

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
