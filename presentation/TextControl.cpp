#include "presentation/TextControl.h"

#include "platform/math.h"

void TextControl::Start() {
  cameraToLookAt = scene().FindWithTag("MainCamera");
}

void TextControl::Update() {
  if (!cameraToLookAt) return;
  // Looking from its own place along the camera's forward gives it the camera's turn.
  gameObject().SetRotation(gf::LookRotation(cameraToLookAt->forward(), cameraToLookAt->up()));
}
