#include "presentation/TextControl.h"

#include <cstring>

#include "platform/math.h"

namespace {

// Bit for bit, so a zero's sign counts: the turn set from an equal-looking input could differ.
bool Same(const glm::quat& a, const glm::quat& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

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
  gf::GameObject& label = gameObject();
  const glm::quat camera = cameraToLookAt->rotation();
  const glm::quat parent = label.parent() ? label.parent()->rotation() : glm::quat(1, 0, 0, 0);
  if (Same(camera, cameraTurn_) && Same(parent, parentTurn_) &&
      Same(label.localRotation(), ownTurn_))
    return;
  // Looking from its own place along the camera's forward gives it the camera's turn.
  label.SetRotation(gf::LookRotation(cameraToLookAt->forward(), cameraToLookAt->up()));
  cameraTurn_ = camera;
  parentTurn_ = parent;
  ownTurn_ = label.localRotation();
}
