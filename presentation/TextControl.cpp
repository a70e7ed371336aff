#include "presentation/TextControl.h"

#include "platform/math.h"

void TextControl::Start() {
  cameraToLookAt = scene().FindWithTag("MainCamera");
  FaceTheCamera();
}

void TextControl::OnEnable() {
  // A new copy is enabled before its start: it looks for the camera then, once.
  if (!cameraToLookAt) cameraToLookAt = scene().FindWithTag("MainCamera");
  FaceTheCamera();
}

void TextControl::Update() {
  FaceTheCamera();
}

void TextControl::FaceTheCamera() {
  if (!cameraToLookAt) return;
  // Looking from its own place along the camera's forward gives it the camera's turn.
  gameObject().SetRotation(gf::LookRotation(cameraToLookAt->forward(), cameraToLookAt->up()));
}
