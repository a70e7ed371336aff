#include "camera/CameraController.h"

#include "platform/look/book.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace {
// The standard shake of a boss's death, a clear-out with a boss, a bomb going off.
constexpr float kStandardShakeAmount = 0.5f;
constexpr float kStandardShakeDuration = 0.5f;
}  // namespace

CameraController& CameraController::Instance() {
  return gf::Scene::Current().Instance<CameraController>("Camera");
}

void CameraController::Start() {
  originPos = playCamera ? playCamera->position() : gameObject().position();
  sky_ = gameObject().GetComponent<gf::Sky>();
  if (reducedMotionToggle) reducedMotionToggle->SetIsOnWithoutNotify(reducedMotion);
}

// The window's look reads the choice too (the warp's streaks): kept in step each frame, whoever
// changed it.
void CameraController::Update() {
  gf::look::CurrentComfort().reducedMotion = reducedMotion;
}

void CameraController::FixedUpdate() {
  if (!reducedMotion) skyTurn_ += clock().deltaTime * SkyboxSpeed;
  if (sky_ && sky_->material) sky_->material->SetFloat(gf::Sky::kRotation, skyTurn_);
  if (isShake) {
    isShake = false;
    StartShake(kStandardShakeAmount, kStandardShakeDuration);
  }
}

gf::Task CameraController::Shake(float _amount, float _duration) {
  float timer = 0;
  bool first = true;
  while (timer <= _duration) {
    // With game time held (the pause menu, the first skill panel) the camera holds still too,
    // instead of trembling behind the menu for as long as it is open.
    if (first || clock().deltaTime > 0) {
      // The draw is made either way, so a run with the same seed goes the same with the setting
      // on.
      const glm::vec2 offset = gf::Rng().InsideUnitCircle() * _amount;
      const float reach = reducedMotion ? 0.0f : 1.0f;
      gameObject().SetPosition(originPos + glm::vec3(offset, 0) * reach);
    }
    first = false;
    timer += clock().deltaTime;
    co_await gf::NextFrame{};
  }
  CameraOrigin();
}

void CameraController::CameraOrigin() {
  gameObject().SetPosition(originPos);
}

void CameraController::SetReducedMotion(bool on) {
  reducedMotion = on;
  if (reducedMotionToggle) reducedMotionToggle->SetIsOnWithoutNotify(on);
}
