/*
 * Flashes a mesh by setting the hit-flash value of its own material to 1, then has a task set it
 * back to 0 after 0.1 seconds.
 */
#include "presentation/BounceEffect.h"

#include "look/MaterialProperties.h"
#include "platform/log.h"
#include "platform/render.h"

namespace {
constexpr float kFlashSeconds = 0.1f;
}  // namespace

void BounceEffect::TriggerEffect() {
  StartTask(BounceEffectStart());
}

gf::Task BounceEffect::BounceEffectStart() {
  gf::Log::Info("바운스 이펙트 시작");
  if (!meshRenderer) co_return;
  meshRenderer->OwnMaterial().SetFloat(MaterialProperties::kHitFlash, 1);
  co_await gf::WaitSeconds{kFlashSeconds};
  meshRenderer->OwnMaterial().SetFloat(MaterialProperties::kHitFlash, 0);
}
