// What every part of the physics world shares: the play plane, planar bounds and the tolerances.
// Internal to the physics world; game code includes platform/physics/physics.h only.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/physics/physics.h"

namespace gf::physics_internal {

using glm::vec2;
using glm::vec3;

// A ball is left this far outside whatever it rebounds off, so rounding cannot start the rest of
// its path inside the surface it just left.
constexpr float kSkin = 1e-4f;
// Sizes below this are treated as a mistake and raised to it.
constexpr float kMinSize = 1e-4f;
// Squared speeds below this count as no motion for a sweep.
constexpr float kStill = 1e-12f;

// The play plane: world x and z, held as a vec2's x and y.
inline vec2 Planar(vec3 v) {
  return {v.x, v.z};
}
inline vec3 FromPlanar(vec2 v, float y) {
  return {v.x, y, v.y};
}

inline bool Finite(vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool ValidLayer(int layer) {
  return layer >= 0 && layer < kLayerCount;
}

// ---------------------------------------------------------------------------------------------
// Bounds in the plane.

struct Aabb2 {
  float minX, minZ, maxX, maxZ;
};

// Without short-circuits: a query rejects most of what it scans, and this stays branch-free.
inline bool Overlap(const Aabb2& a, const Aabb2& b) {
  return (a.minX <= b.maxX) & (b.minX <= a.maxX) & (a.minZ <= b.maxZ) & (b.minZ <= a.maxZ);
}

// A query box set up once for many overlap tests against boxes laid out as Aabb2: with SSE the
// four comparisons of a test are two packed ones.
class OverlapTest {
 public:
  explicit OverlapTest(const Aabb2& q) {
#if defined(__SSE2__)
    constexpr float inf = std::numeric_limits<float>::infinity();
    upper_ = _mm_setr_ps(q.maxX, q.maxZ, inf, inf);
    lower_ = _mm_setr_ps(-inf, -inf, q.minX, q.minZ);
#else
    q_ = q;
#endif
  }
  bool operator()(const Aabb2& box) const {
#if defined(__SSE2__)
    const __m128 b = _mm_loadu_ps(&box.minX);
    const __m128 inside = _mm_and_ps(_mm_cmple_ps(b, upper_), _mm_cmpge_ps(b, lower_));
    return _mm_movemask_ps(inside) == 0xf;
#else
    return Overlap(box, q_);
#endif
  }

 private:
#if defined(__SSE2__)
  __m128 upper_;
  __m128 lower_;
#else
  Aabb2 q_;
#endif
};

// Bounds of a circle of radius r moving from p by `travel`.
inline Aabb2 PathBounds(vec2 p, vec2 travel, float r) {
  const vec2 q = p + travel;
  return {std::min(p.x, q.x) - r, std::min(p.y, q.y) - r, std::max(p.x, q.x) + r,
          std::max(p.y, q.y) + r};
}

inline bool Contains(const Aabb2& outer, const Aabb2& inner) {
  return outer.minX <= inner.minX && outer.minZ <= inner.minZ && inner.maxX <= outer.maxX &&
         inner.maxZ <= outer.maxZ;
}

}  // namespace gf::physics_internal
