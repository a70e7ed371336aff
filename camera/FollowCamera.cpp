#include "camera/FollowCamera.h"

#include "platform/math.h"

// A transform version only rises under the same parent, and a change of parent touches the
// object itself, so equal versions under the same parents mean nothing has moved.
FollowCamera::Look FollowCamera::LookNow() const {
  const gf::GameObject& self = gameObject();
  return {target, self.parent(), target->parent(), self.transformVersion(),
          target->transformVersion()};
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
