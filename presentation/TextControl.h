// Keeps a label turned like the camera, so it reads the right way round from every view.
#pragma once

#include "platform/scene.h"

class TextControl : public gf::Behaviour {
 public:
  gf::GameObject* cameraToLookAt = nullptr;  // the camera tagged "MainCamera", found at start

  void Start() override;
  void Update() override;
};
