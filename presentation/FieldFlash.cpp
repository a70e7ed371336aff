#include "presentation/FieldFlash.h"

#include <algorithm>

#include "platform/look/book.h"
#include "platform/render.h"

void FieldFlash::Awake() {
  renderer_ = gameObject().GetComponentInChildren<gf::MeshRenderer>();
}

void FieldFlash::OnEnable() {
  age_ = 0;
  gameObject().SetPosition(centre);
  if (renderer_)
    renderer_->OwnMaterial().color.a = gf::look::CurrentComfort().reducedMotion ? 0.0f : peakAlpha;
}

void FieldFlash::Update() {
  if (!renderer_) return;
  age_ += clock().deltaTime;
  const float left = fadeSeconds > 0 ? std::clamp(1 - age_ / fadeSeconds, 0.0f, 1.0f) : 0.0f;
  // A whole field turning white at once is what a player who asked for less motion is spared:
  // the burst and the shake's timing still mark the moment.
  const float peak = gf::look::CurrentComfort().reducedMotion ? 0.0f : peakAlpha;
  renderer_->OwnMaterial().color.a = peak * left * left;
}
