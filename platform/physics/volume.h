// Volumes for overlap tests in 3D.
#pragma once

#include "platform/physics/plane.h"

namespace gf::physics_internal {

struct Volume {
  vec3 center;
  vec3 half;  // box half extents, or the radius in every component for a sphere
  bool sphere;
};

inline bool Overlap(const Volume& a, const Volume& b) {
  if (a.sphere && b.sphere) {
    const vec3 d = a.center - b.center;
    const float reach = a.half.x + b.half.x;
    return glm::dot(d, d) <= reach * reach;
  }
  if (!a.sphere && !b.sphere) {
    return glm::all(glm::lessThanEqual(glm::abs(a.center - b.center), a.half + b.half));
  }
  const Volume& sphere = a.sphere ? a : b;
  const Volume& box = a.sphere ? b : a;
  const vec3 closest = glm::clamp(sphere.center, box.center - box.half, box.center + box.half);
  const vec3 d = sphere.center - closest;
  return glm::dot(d, d) <= sphere.half.x * sphere.half.x;
}

}  // namespace gf::physics_internal
