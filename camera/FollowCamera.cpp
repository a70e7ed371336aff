#include "camera/FollowCamera.h"

#include "platform/math.h"

FollowCamera::Look FollowCamera::LookNow() const {
  return {target, gameObject().transformStamp(), target->transformStamp()};
}

void FollowCamera::Update() {
  if (!target) return;
  if (!orbitY && looked_ && LookNow() == lastLook_) return;
  gf::GameObject& self = gameObject();
  const glm::vec3 centre = target->position();
  self.SetRotation(gf::LookRotation(centre - self.position()));
  lastLook_ = LookNow();
  looked_ = true;
  if (!orbitY) return;
  // Turning the object about the target turns its facing with it, so it keeps looking there.
  const float degrees = kOrbitDegreesPerSecond * clock().deltaTime;
  const glm::vec3 axis(1, 0, 0);
  self.SetPosition(gf::RotateAround(self.position(), centre, axis, degrees));
  self.SetRotation(gf::AngleAxis(degrees, axis) * self.rotation());
}
