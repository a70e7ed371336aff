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
};
