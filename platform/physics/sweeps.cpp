/*
 * Finds how deep a circle sits in a rect, and when a moving point first meets a circle or a
 * rounded rect. The rounded rect is tried first as its plain grown box; only an entry in a corner
 * square is passed on to the circle sweep. Normals are written only on a hit, so callers must
 * check the returned time first.
 */
#include "platform/physics/sweeps.h"

namespace gf::physics_internal {

float CircleIntoRect(vec2 s, vec2 h, float r, vec2& outward) {
  const vec2 d = s - glm::clamp(s, -h, h);
  const float dist2 = glm::dot(d, d);
  if (dist2 >= r * r) return 0;
  if (dist2 > 0) {
    const float dist = std::sqrt(dist2);
    outward = d / dist;
    return r - dist;
  }
  // The centre is inside the rect itself: out through the nearest face.
  const float gapX = h.x - std::abs(s.x);
  const float gapZ = h.y - std::abs(s.y);
  if (gapX < gapZ) {
    outward = {s.x < 0 ? -1.f : 1.f, 0.f};
    // The centre has to cross the gap to the face and then go a full radius beyond it.
    return r + gapX;
  }
  outward = {0.f, s.y < 0 ? -1.f : 1.f};
  return r + gapZ;
}

float SweepPointCircle(vec2 s, vec2 vel, float r, float tMax, vec2& normal) {
  const float a = glm::dot(vel, vel);
  const float b = glm::dot(s, vel);
  if (a < kStill || b >= 0) return kMiss;
  const float c = glm::dot(s, s) - r * r;
  const float disc = b * b - a * c;
  if (disc < 0) return kMiss;
  // From s = (-5, 0) at velocity (2, 0) with r = 1, a = 4, b = -10 and disc = 4, so t = 2. The
  // clamp turns the negative root of a point already slightly inside into a hit at time 0.
  const float t = std::max((-b - std::sqrt(disc)) / a, 0.f);
  if (t > tMax) return kMiss;
  normal = glm::normalize(s + vel * t);
  return t;
}

float SweepPointRoundedRect(vec2 s, vec2 vel, vec2 h, float r, float tMax, vec2& normal) {
  if (glm::dot(vel, vel) < kStill) return kMiss;
  const vec2 outer = h + r;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = 0;
  for (int axis = 0; axis < 2; ++axis) {
    if (vel[axis] == 0) {
      if (std::abs(s[axis]) > outer[axis]) return kMiss;
      continue;
    }
    const float inv = 1 / vel[axis];
    const float t0 = (-outer[axis] - s[axis]) * inv;
    const float t1 = (outer[axis] - s[axis]) * inv;
    const float near = std::min(t0, t1);
    if (near > tEnter) {
      tEnter = near;
      enterAxis = axis;
    }
    tExit = std::min(tExit, std::max(t0, t1));
  }
  if (tEnter > tExit || tExit < 0 || tEnter > tMax) return kMiss;
  const vec2 entry = s + vel * std::max(tEnter, 0.f);
  const bool inCornerSquare = std::abs(entry.x) > h.x && std::abs(entry.y) > h.y;
  // A negative tEnter means the point starts within the grown box; being outside the rounded
  // shape, it can then only be in a corner square.
  if (tEnter >= 0 && !inCornerSquare) {
    normal = vec2(0);
    normal[enterAxis] = vel[enterAxis] < 0 ? 1.f : -1.f;
    return tEnter;
  }
  // Entering the grown rect in a corner square: by convexity only that corner's circle can be
  // hit, and the normal runs from the corner to the point of contact.
  const vec2 corner(entry.x < 0 ? -h.x : h.x, entry.y < 0 ? -h.y : h.y);
  // Shifting by the corner puts that circle at the origin, as the sweep expects. It may still
  // miss, when the path cuts across the square outside the arc.
  return SweepPointCircle(s - corner, vel, r, tMax, normal);
}

}  // namespace gf::physics_internal
