// The rendering camera's own behaviour: shakes it for the hits that matter, puts it back at rest,
// and turns the sky slowly with game time.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace gf {
class Sky;
class UiToggle;
}  // namespace gf

class CameraController : public gf::Behaviour {
 public:
  // The one in the scene, or a new object "Camera" carrying one.
  static CameraController& Instance();

  // ---- Settings (set by the scene) ----
  float SkyboxSpeed = 10;                       // degrees of sky turn per second of game time
  gf::GameObject* playCamera = nullptr;         // its position at start is the rest position
  gf::UiToggle* reducedMotionToggle = nullptr;  // the pause menu's switch, kept in step

  // ---- State ----
  glm::vec3 originPos{0};  // where the camera rests between shakes
  bool isShake = false;    // a standard shake is wanted at the next physics step
  // The player's comfort setting, which the scene reads from the settings file: shakes keep their
  // timing but no longer move the camera.
  bool reducedMotion = false;

  // Displaces the camera within `_amount` units in the x-y plane every frame for `_duration`
  // seconds of game time, then puts it back at rest.
  gf::Task Shake(float _amount, float _duration);
  // Starts a shake owned by the camera (so it runs to its end whoever asked for it).
  void StartShake(float amount, float duration) { StartTask(Shake(amount, duration)); }
  // Back at rest, at once.
  void CameraOrigin();
  // Changes the comfort setting, the pause menu's switch with it (the switch keeps it in the
  // settings file).
  void SetReducedMotion(bool on);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  gf::Sky* sky_ = nullptr;
  float skyTurn_ = 0;  // degrees: held where it is while motion is reduced
};
