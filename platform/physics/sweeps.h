// Planar sweeps. Every shape is centred at the origin; the moving point is a ball's centre
// relative to it, so a circle against a box becomes a point against the rounded box. These run
// for every candidate of every ball, so they answer in plain floats (a negative time is a miss)
// rather than optionals, which the compiler spills to the stack.
#pragma once

#include <cmath>

#include "platform/physics/plane.h"

namespace gf::physics_internal {

constexpr float kMiss = -1;

// How deep a circle at `s` sinks into the rect of half extents `h`, with the shallowest way
// out; zero or less when it only touches or is clear.
float CircleIntoRect(vec2 s, vec2 h, float r, vec2& outward);

// Small enough to inline where it is called; the sweeps are kept as calls.
inline float PointIntoCircle(vec2 s, float r, vec2& outward) {
  const float dist2 = glm::dot(s, s);
  if (dist2 >= r * r) return 0;
  const float dist = std::sqrt(dist2);
  outward = dist > 0 ? s / dist : vec2(1, 0);
  return r - dist;
}

// The first time in [0, tMax] at which the point s + vel * t comes within r of the origin; the
// point starts at least r away.
float SweepPointCircle(vec2 s, vec2 vel, float r, float tMax, vec2& normal);

// The same against the rounded rect: the rect of half extents `h` grown by r, its corners
// rounded with radius r. The point starts outside it.
float SweepPointRoundedRect(vec2 s, vec2 vel, vec2 h, float r, float tMax, vec2& normal);

}  // namespace gf::physics_internal
