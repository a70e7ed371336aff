// Balls swept as circles through the plane: the earliest contact along the path, an exact
// reflection there, triggers noted along the way, and a push out of anything a ball ends inside.

#include <algorithm>
#include <cmath>

#include "platform/physics/pairs.h"
#include "platform/physics/sweeps.h"
#include "platform/physics/world.h"

namespace gf {

using glm::vec2;
using physics_internal::Aabb2;
using physics_internal::BallAt;
using physics_internal::Body;
using physics_internal::Contains;
using physics_internal::FromPlanar;
using physics_internal::kMiss;
using physics_internal::kSkin;
using physics_internal::kSolidShape;
using physics_internal::kSphereShape;
using physics_internal::kTriggerShape;
using physics_internal::PairKey;
using physics_internal::PathBounds;
using physics_internal::Planar;
using physics_internal::Shape;

namespace {

// How often a ball that still overlaps a solid after its sweep is pushed out before giving up.
constexpr int kPushOutPasses = 4;

// The helpers below are forced inline: they run for every candidate of every ball, and as calls
// they cost a tenth of a step.
//
// The radius a ball has against a shape in the plane, or a negative value when they cannot meet
// at the ball's height. A sphere's cross-section at the ball's height is exact. Solid boxes
// count in full wherever their vertical extent overlaps the ball's; trigger boxes are measured
// in 3D.
[[gnu::always_inline]] inline float PlanarReach(const BallAt& ball, const Shape& s) {
  const float y = ball.y;
  const float r = ball.radius;
  if (s.flags & kSphereShape) {
    const float dy = y - s.centerY;
    const float reach = r + s.half.x;
    if (dy * dy >= reach * reach) return kMiss;
    return std::sqrt(reach * reach - dy * dy);
  }
  if (s.flags & kSolidShape) return (y + r <= s.yMin || y - r >= s.yMax) ? kMiss : r;
  const float dy = std::max({s.yMin - y, y - s.yMax, 0.f});
  if (dy >= r) return kMiss;
  return std::sqrt(r * r - dy * dy);
}

// Most candidates are clear of the grown box by a plain bounds test, which settles it cheaply.
[[gnu::always_inline]] inline float PenetrationOf(const Shape& s, vec2 rel, float reach,
                                                  vec2& outward) {
  if (s.flags & kSphereShape) return physics_internal::PointIntoCircle(rel, reach, outward);
  if (std::abs(rel.x) >= s.half.x + reach || std::abs(rel.y) >= s.half.y + reach) return 0;
  return physics_internal::CircleIntoRect(rel, s.half, reach, outward);
}

float SweepAgainst(const Shape& s, vec2 rel, vec2 vrel, float reach, float tMax, vec2& normal) {
  return (s.flags & kSphereShape)
             ? physics_internal::SweepPointCircle(rel, vrel, reach, tMax, normal)
             : physics_internal::SweepPointRoundedRect(rel, vrel, s.half, reach, tMax, normal);
}

constexpr uint32_t kNoShape = 0xffffffffu;

}  // namespace

// Loop: the earliest contact along what is left of the step, reflect, go on from there. After
// a rebound the last query's candidates still serve while the rest of the path stays inside
// what it covered.
void PhysicsWorld::Impl::SweepBall(uint32_t slot, float dt) {
  Body& ball = bodies_[slot];
  const BallAt at = BallAtOf(ball);
  vec2 p = Planar(ball.position);
  vec2 v = Planar(ball.velocity);
  bool startsInside = false;
  bool wedged = false;
  float t = 0;
  Aabb2 covered{0, 0, -1, -1};
  for (int rebounds = 0; t < dt;) {
    const float remaining = dt - t;
    const Aabb2 path = PathBounds(p, v * remaining, at.radius);
    if (rebounds == 0 || !Contains(covered, path)) {
      candidates_ = grid_.Gather(path);
      covered = path;
    }
    if (candidates_.empty()) {  // most balls, most steps: open field all the way
      p += v * remaining;
      break;
    }
    BallHit best{remaining, vec2(0), kNoShape};
    FindEarliestHit(at, p, v, t, remaining, best, startsInside);
    NoteTriggersAlong(slot, at, p, v, t, best.t);
    p += v * best.t;
    t += best.t;
    if (best.shape == kNoShape) break;
    Rebound(slot, shapes_[best.shape], t, best.normal, p, v);
    if (++rebounds >= settings.maxReboundsPerStep) {
      wedged = true;
      break;
    }
  }
  ball.position = FromPlanar(p, ball.position.y);
  ball.velocity = FromPlanar(v, 0);
  if (startsInside || wedged) needPushOut_.push_back(slot);
}

// A ball already deeper than the skin in a solid is left for the push-out after the sweep;
// one just touching and moving in rebounds at once. Triggers are set aside on the way, to be
// tested once the length of this piece of path is known.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::FindEarliestHit(BallAt ball, vec2 p, vec2 v,
                                                                       float t0, float tMax,
                                                                       BallHit& best,
                                                                       bool& startsInside) {
  triggerCandidates_.clear();
  for (uint32_t si : candidates_) {
    const Shape& s = shapes_[si];
    if (!((ball.collides >> s.layer) & 1u)) continue;
    if (!(s.flags & kSolidShape)) {
      if (s.flags & kTriggerShape) triggerCandidates_.push_back(si);
      continue;
    }
    const float reach = PlanarReach(ball, s);
    if (reach < 0) continue;
    const vec2 rel = p - (s.start + s.vel * t0);
    const vec2 vrel = v - s.vel;
    vec2 normal;
    const float depth = PenetrationOf(s, rel, reach, normal);
    if (depth > kSkin) {
      startsInside = true;
    } else if (depth > 0) {
      if (glm::dot(vrel, normal) < 0 && best.t > 0) best = {0, normal, si};
    } else {
      const float hit = SweepAgainst(s, rel, vrel, reach, tMax, normal);
      if (hit >= 0 && hit < best.t) best = {hit, normal, si};
    }
  }
}

[[gnu::always_inline]] inline void PhysicsWorld::Impl::NoteTriggersAlong(uint32_t slot, BallAt ball,
                                                                         vec2 p, vec2 v, float t0,
                                                                         float travel) {
  for (uint32_t si : triggerCandidates_) {
    const Shape& s = shapes_[si];
    if (PathTouches(ball, s, p, v, t0, travel)) {
      triggerPairs_.push_back(PairKey(s.slot, slot));
    }
  }
}

// Whether the ball touches the shape anywhere on the piece of path [t0, t0 + travel], so a fast
// ball cannot cross a thin trigger between two steps unseen.
[[gnu::always_inline]] inline bool PhysicsWorld::Impl::PathTouches(BallAt ball, const Shape& s,
                                                                   vec2 p, vec2 v, float t0,
                                                                   float travel) const {
  const float reach = PlanarReach(ball, s);
  if (reach < 0) return false;
  const vec2 rel = p - (s.start + s.vel * t0);
  vec2 normal;
  if (PenetrationOf(s, rel, reach, normal) > 0) return true;
  return SweepAgainst(s, rel, v - s.vel, reach, travel, normal) >= 0;
}

// Reflects as off a wall moving at the shape's velocity: v' = v - 2((v - v_shape).n)n. Off
// anything that stands still the ball's own speed is restored, so rounding never drifts it.
void PhysicsWorld::Impl::Rebound(uint32_t slot, const Shape& s, float t, vec2 normal, vec2& p,
                                 vec2& v) {
  Body& ball = bodies_[slot];
  assert(ball.kind == BodyKind::Ball);
  vec2 reflected = v - 2 * glm::dot(v - s.vel, normal) * normal;
  if (s.vel == vec2(0)) {
    const float length = glm::length(reflected);
    if (length > 0) reflected *= ball.speed / length;
  } else {
    ball.speed = glm::length(reflected);
  }
  const float y = ball.position.y;
  vec3 point = FromPlanar(p - normal * ball.radius, y);
  if (s.flags & kSphereShape) {
    const vec3 center = FromPlanar(s.start + s.vel * t, s.centerY);
    point = center + (FromPlanar(p, y) - center) * (s.half.x / (s.half.x + ball.radius));
  }
  contacts_.push_back({IdOf(slot), BodyId{s.slot, s.generation}, point, FromPlanar(normal, 0),
                       ContactKind::Rebound});
  v = reflected;
  p += normal * kSkin;
}

// For a ball that began inside a solid (teleported there, or a solid teleported onto it) or
// was wedged: out along the shallowest way, rebounding if it was moving in.
void PhysicsWorld::Impl::PushOut(uint32_t slot, float dt) {
  Body& ball = bodies_[slot];
  const BallAt at = BallAtOf(ball);
  vec2 p = Planar(ball.position);
  vec2 v = Planar(ball.velocity);
  for (int pass = 0; pass < kPushOutPasses; ++pass) {
    candidates_ = grid_.Gather(PathBounds(p, vec2(0), at.radius));
    const Shape* deepestShape = nullptr;
    float deepest = 0;
    vec2 outward(0);
    for (uint32_t si : candidates_) {
      const Shape& s = shapes_[si];
      if (!(s.flags & kSolidShape) || !((at.collides >> s.layer) & 1u)) continue;
      const float reach = PlanarReach(at, s);
      if (reach < 0) continue;
      vec2 normal;
      const float depth = PenetrationOf(s, p - (s.start + s.vel * dt), reach, normal);
      if (depth > deepest) {
        deepest = depth;
        outward = normal;
        deepestShape = &s;
      }
    }
    if (!deepestShape) break;
    p += outward * deepest;
    if (glm::dot(v - deepestShape->vel, outward) < 0) {
      Rebound(slot, *deepestShape, dt, outward, p, v);
    } else {
      p += outward * kSkin;
    }
  }
  ball.position = FromPlanar(p, ball.position.y);
  ball.velocity = FromPlanar(v, 0);
}

}  // namespace gf
