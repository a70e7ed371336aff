// Questions asked of the world between steps: what a ray meets first, and what a sphere touches.
// Both look at every body that may answer (the balls only where the query takes their layers:
// the aim line asks twice a frame past hundreds of them); the grid only lives during a step.
#include <cmath>
#include <optional>
#include <utility>

#include "platform/log.h"
#include "platform/physics/world.h"

namespace gf {

using glm::vec3;
using physics_internal::Body;
using physics_internal::Finite;
using physics_internal::Volume;

namespace {

// The distance along the unit ray at which it enters the box, with the face normal.
std::optional<std::pair<float, vec3>> RayIntoBox(vec3 origin, vec3 dir, const Volume& box) {
  // The ray is inside the box while it is between both faces on each axis, so it enters at the
  // latest near crossing and leaves at the earliest far one. From x = -5 along +x, a box centred
  // at 0 with half extent 1 gives t0 = 4 and t1 = 6 on x: the hit is at 4 with normal -x.
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  vec3 normal(0);
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = box.center[axis] - box.half[axis];
    const float hi = box.center[axis] + box.half[axis];
    // A ray parallel to this pair of faces never crosses them: it is between them all along or
    // misses. Dividing by the zero would give NaN for an origin lying exactly on a face.
    if (dir[axis] == 0) {
      if (origin[axis] < lo || origin[axis] > hi) return std::nullopt;
      continue;
    }
    float t0 = (lo - origin[axis]) / dir[axis];
    float t1 = (hi - origin[axis]) / dir[axis];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter) {
      tEnter = t0;
      normal = vec3(0);
      normal[axis] = dir[axis] < 0 ? 1.f : -1.f;
    }
    tExit = std::min(tExit, t1);
  }
  // A box wholly behind the origin also has a negative entry and is dropped here.
  if (tEnter > tExit || tEnter < 0) return std::nullopt;  // missed, or starts inside
  return std::pair{tEnter, normal};
}

// Solves |m + dir * t| = r for the smaller t. The direction must be of unit length, since the
// quadratic's leading coefficient is taken as 1. Five units in front of a sphere of radius 1, b =
// -5 and c = 24, so disc = 1 and t = 4.
std::optional<std::pair<float, vec3>> RayIntoSphere(vec3 origin, vec3 dir, const Volume& sphere) {
  const vec3 m = origin - sphere.center;
  const float r = sphere.half.x;
  const float b = glm::dot(m, dir);
  const float c = glm::dot(m, m) - r * r;
  // With c above 0 and b not above 0, the root below cannot be negative. An origin exactly on the
  // surface counts as inside and misses.
  if (c <= 0 || b > 0) return std::nullopt;  // starts inside, or points away
  const float disc = b * b - c;
  if (disc < 0) return std::nullopt;
  const float t = -b - std::sqrt(disc);
  return std::pair{t, glm::normalize(origin + dir * t - sphere.center)};
}

bool Queried(const Body& body, uint32_t layerMask, QueryTriggers triggers) {
  return body.alive && body.enabled && ((layerMask >> body.layer) & 1u) &&
         (!body.trigger || triggers == QueryTriggers::Include);
}

}  // namespace

// The slots a query with this mask must look at, in slot order (which settles ties): every
// slot, or, when no ball is on a layer it takes, the bodies the grid holds.
std::span<const uint32_t> PhysicsWorld::Impl::QueriedSlots(uint32_t layerMask) {
  RefreshLists();
  if (layerMask & ballLayers_) {
    if (allSlots_.size() != bodies_.size()) {
      allSlots_.resize(bodies_.size());
      for (uint32_t slot = 0; slot < allSlots_.size(); ++slot) allSlots_[slot] = slot;
    }
    return allSlots_;
  }
  return gridBodies_;
}

std::optional<RayHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) const {
  if (!Finite(origin) || !Finite(direction) || glm::dot(direction, direction) == 0 ||
      std::isnan(maxDistance)) {
    Log::Warning("physics: a raycast needs a finite origin and a non-zero direction");
    return std::nullopt;
  }
  const vec3 dir = glm::normalize(direction);
  std::optional<RayHit> nearest;
  for (uint32_t slot : impl_->QueriedSlots(layerMask)) {
    const Body& body = impl_->bodies_[slot];
    if (!Queried(body, layerMask, triggers)) continue;
    const Volume volume = body.AsVolume();
    const auto hit =
        volume.sphere ? RayIntoSphere(origin, dir, volume) : RayIntoBox(origin, dir, volume);
    if (!hit || hit->first > maxDistance) continue;
    if (nearest && nearest->distance <= hit->first) continue;
    nearest = RayHit{impl_->IdOf(slot), origin + dir * hit->first, hit->second, hit->first};
  }
  return nearest;
}

std::vector<BodyId> PhysicsWorld::SphereOverlap(glm::vec3 center, float radius, uint32_t layerMask,
                                                QueryTriggers triggers) const {
  std::vector<BodyId> found;
  if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) {
    Log::Warning("physics: a sphere overlap needs a finite centre and a radius of 0 or more");
    return found;
  }
  const Volume query{center, vec3(radius), true};
  for (uint32_t slot : impl_->QueriedSlots(layerMask)) {
    const Body& body = impl_->bodies_[slot];
    if (Queried(body, layerMask, triggers) && Overlap(query, body.AsVolume())) {
      found.push_back(impl_->IdOf(slot));
    }
  }
  return found;
}

}  // namespace gf
