/*
 * Resets a mesh's alpha to its peak on enable, then lowers it by age each frame.
 */
#include "presentation/FieldFlash.h"

#include <algorithm>

#include "platform/render.h"

void FieldFlash::Awake() {
  renderer_ = gameObject().GetComponentInChildren<gf::MeshRenderer>();
}

void FieldFlash::OnEnable() {
  age_ = 0;
  gameObject().SetPosition(centre);
  if (renderer_) renderer_->OwnMaterial().color.a = peakAlpha;
}

void FieldFlash::Update() {
  if (!renderer_) return;
  age_ += clock().deltaTime;
  // At age 0.225 of 0.45, left is 0.5 and alpha 0.7 * 0.25 = 0.175; a zero fadeSeconds skips the
  // division.
  const float left = fadeSeconds > 0 ? std::clamp(1 - age_ / fadeSeconds, 0.0f, 1.0f) : 0.0f;
  renderer_->OwnMaterial().color.a = peakAlpha * left * left;
}
