#include "camera/FollowCamera.h"

#include "platform/math.h"

void FollowCamera::Update() {
  if (!target) return;
  gf::GameObject& self = gameObject();
  const glm::vec3 centre = target->position();
  self.SetRotation(gf::LookRotation(centre - self.position()));
  if (!orbitY) return;
  // Turning the object about the target turns its facing with it, so it keeps looking there.
  const float degrees = kOrbitDegreesPerSecond * clock().deltaTime;
  const glm::vec3 axis(1, 0, 0);
  self.SetPosition(gf::RotateAround(self.position(), centre, axis, degrees));
  self.SetRotation(gf::AngleAxis(degrees, axis) * self.rotation());
}
