// Keeps a label turned like the camera, so it reads the right way round from every view.
#pragma once

#include "platform/scene.h"

class TextControl : public gf::Behaviour {
 public:
  gf::GameObject* cameraToLookAt = nullptr;  // the camera tagged "MainCamera", found at start

  void Start() override;
  // A cube spawned after this frame's updates is drawn before its label's next one: it turns as
  // it comes into play, so no frame shows it turned away.
  void OnEnable() override;
  void Update() override;

 private:
  void FaceTheCamera();

  // What the last turn was worked out from, and what it set: while the camera, the parent and
  // the label's own turn are as they were, the same turn would be set again. Every cube has a
  // label, so that saves a look rotation and a parent's inverse per cube and frame.
  glm::quat cameraTurn_{0, 0, 0, 0};
  glm::quat parentTurn_{0, 0, 0, 0};
  glm::quat ownTurn_{0, 0, 0, 0};
};
