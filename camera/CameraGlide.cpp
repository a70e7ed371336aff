/*
 * Turns a glide's elapsed game time into progress, and blends rotation, position and field of view
 * by it. Glide runs the loop: each frame it asks Progress how far along it is and has Pose apply
 * that.
 */
#include "camera/CameraGlide.h"

#include <cmath>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace {

constexpr float kFallbackFov = 60;  // for a reference pose without a camera of its own

float FovOf(const gf::GameObject& camera) {
  const auto* c = camera.GetComponent<gf::CameraComponent>();
  return c ? c->fieldOfView : kFallbackFov;
}

}  // namespace

// A glide lasts until this reaches 1: 1.5 s for Logarithmic (ln 2.5 / ln 2.5), 0.5 s for RootOf2t,
// a third of a second for RootOf3t.
float CameraGlide::Progress(float t, Curve curve) {
  switch (curve) {
    case Curve::Logarithmic:
      return std::log(1 + t) / std::log(2.5f);
    case Curve::RootOf2t:
      return std::sqrt(2 * t);
    case Curve::RootOf3t:
      break;
  }
  return std::sqrt(3 * t);
}

void CameraGlide::Pose(gf::GameObject& camera, const gf::GameObject& from, const gf::GameObject& to,
                       float fromFov, float toFov, float p) {
  camera.SetRotation(gf::Slerp(from.rotation(), to.rotation(), p));
  camera.SetPosition(gf::Slerp(from.position(), to.position(), p));
  const float a = fromFov < 0 ? FovOf(from) : fromFov;
  const float b = toFov < 0 ? FovOf(to) : toFov;
  if (auto* c = camera.GetComponent<gf::CameraComponent>()) c->fieldOfView = a + (b - a) * p;
}

// The task holds references across its waits, so the three objects and `elapsed` must outlive it.
gf::Task CameraGlide::Glide(gf::GameObject& camera, const gf::GameObject& from,
                            const gf::GameObject& to, float fromFov, float toFov, Curve curve,
                            float& elapsed) {
  elapsed = 0;
  for (;;) {
    float p = Progress(elapsed, curve);
    const bool arrived = p >= 1;
    // A frame rarely lands on exactly 1; without the cap the pose would overshoot `to`.
    if (arrived) p = 1;
    Pose(camera, from, to, fromFov, toFov, p);
    elapsed += camera.scene().clock().deltaTime;
    co_await gf::NextFrame{};
    if (arrived) co_return;
  }
}
