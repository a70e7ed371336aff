#include "presentation/BounceArrow.h"

#include "platform/look/book.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace {
constexpr float kDrop = 60;  // interface units below the rest place
}

void BounceArrow::Start() {
  mTransform = gameObject().GetComponent<gf::UiRect>();
  if (!mTransform) return;
  originPos = glm::vec3(mTransform->offset, 0);
  toPos = originPos + glm::vec3(0, -kDrop, 0);
  mCount = 0;
  duration = 0.3f;
  direction = 1;
}

void BounceArrow::Update() {
  if (!mTransform) return;
  // For a player who asked for less motion the arrow points from where it rests.
  if (gf::look::CurrentComfort().reducedMotion) {
    mTransform->offset = glm::vec2(originPos);
    return;
  }
  mCount += static_cast<float>(direction) * clock().unscaledDeltaTime;
  const float t = mCount / duration;
  mTransform->offset = glm::vec2(gf::Lerp(originPos, toPos, gf::Clamp01(t)));
  if (t > 1 || t < 0) direction = -direction;
}
