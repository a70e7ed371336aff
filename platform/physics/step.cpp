// One step of the world: kinematic bodies to their targets, free bodies integrated, the grid
// brought up to where everything went (its standing layer kept while nothing in it changed),
// then the balls swept through it and the events raised.

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics/world.h"

namespace gf {

using glm::vec3;
using physics_internal::Body;
using physics_internal::kKinematicBox;
using physics_internal::kMovingShape;
using physics_internal::kSolidShape;
using physics_internal::kSphereShape;
using physics_internal::kTriggerShape;
using physics_internal::Planar;

void PhysicsWorld::Impl::Step(float dt) {
  // Cleared before the check on dt, so a skipped step leaves both event lists empty instead of
  // repeating the last step's events.
  contacts_.clear();
  triggers_.clear();
  // Written as a negated comparison so that NaN fails it too; later stages divide by dt.
  if (!(dt > 0) || !std::isfinite(dt)) {
    Log::Warning("physics: a step must last a positive time; step skipped");
    return;
  }
  RefreshLists();
  AdvanceKinematics(dt);
  IntegrateFreeBodies(dt);
  BuildShapes(dt);
  // Push-outs wait in this list until every ball has been swept.
  needPushOut_.clear();
  for (uint32_t slot : balls_) SweepBall(slot, dt);
  for (uint32_t slot : needPushOut_) PushOut(slot, dt);
  CollectMoverPairs();
  EmitEvents();
}

// Rebuilds the per-kind slot lists only when marked dirty; raycasts and overlaps call it too,
// through QueriedSlots. Slots are visited in ascending order, so every list stays in slot order.
void PhysicsWorld::Impl::RefreshLists() {
  if (!listsDirty_) return;
  balls_.clear();
  movers_.clear();
  standing_.clear();
  gridBodies_.clear();
  ballLayers_ = 0;
  std::fill(std::begin(ballsOnLayer_), std::end(ballsOnLayer_), 0u);
  for (uint32_t slot = 0; slot < bodies_.size(); ++slot) {
    const Body& body = bodies_[slot];
    if (!body.alive || !body.enabled) continue;
    if (body.kind == BodyKind::Ball) {
      balls_.push_back(slot);
      ballLayers_ |= 1u << body.layer;
      ++ballsOnLayer_[body.layer];
      continue;
    }
    // Balls never get here, so a query whose mask takes no ball layer can scan this list alone.
    gridBodies_.push_back(slot);
    (body.IsMover() ? movers_ : standing_).push_back(slot);
  }
  listsDirty_ = false;
}

void PhysicsWorld::Impl::AdvanceKinematics(float dt) {
  for (uint32_t slot : gridBodies_) {
    Body& body = bodies_[slot];
    // Recorded for standing and free bodies as well, before anything moves, because MakeShape
    // spans each body's path from here to its final position.
    body.stepStart = body.position;
    if (!body.kinematic) continue;
    if (body.hasTarget) body.position = body.target;
    body.hasTarget = false;
    // Without a target the position equals stepStart, so the velocity falls to zero. A target 0.5
    // away with dt 0.02 gives a speed of 25.
    body.velocity = (body.position - body.stepStart) / dt;
  }
}

// Semi-implicit Euler: the new velocity moves the body, which keeps a free fall stable.
void PhysicsWorld::Impl::IntegrateFreeBodies(float dt) {
  for (uint32_t slot : movers_) {
    Body& body = bodies_[slot];
    if (body.kind != BodyKind::FreeBody) continue;
    const vec3 gravity = body.useGravity ? settings.gravity : vec3(0);
    // Gravity is an acceleration, so only the force is divided by mass. From rest, with gravity
    // -9.81 and dt 0.02, y velocity becomes -0.1962 and the body drops 0.003924.
    body.velocity += (gravity + body.force / body.mass) * dt;
    body.position += body.velocity * dt;
    // A force lasts one step; left in place, it would push again on the next.
    body.force = vec3(0);
  }
}

[[gnu::always_inline]] inline PhysicsWorld::Impl::Shape PhysicsWorld::Impl::MakeShape(
    const Body& body, uint32_t slot, float dt) const {
  const vec3 half = body.IsBoxShaped() ? body.halfExtents : vec3(body.radius);
  // Bounds cover the whole path: a half extent of 0.5 moving from x 0 to 1, with a touch distance
  // of 0.01, spans -0.51 to 1.51.
  const vec3 lo = glm::min(body.stepStart, body.position) - half;
  const vec3 hi = glm::max(body.stepStart, body.position) + half;
  // Grown by the touch distance, so boxes that nearly touch still share a cell.
  const float eps = settings.touchEpsilon;
  Shape s;
  s.bounds = {lo.x - eps, lo.z - eps, hi.x + eps, hi.z + eps};
  s.yMin = lo.y;
  s.yMax = hi.y;
  s.start = Planar(body.stepStart);
  s.vel = (Planar(body.position) - s.start) / dt;
  s.half = Planar(half);
  s.centerY = body.position.y;
  s.slot = slot;
  s.generation = body.generation;
  s.layer = static_cast<uint8_t>(body.layer);
  s.flags = 0;
  if (!body.IsBoxShaped()) s.flags |= kSphereShape;
  if (body.trigger) s.flags |= kTriggerShape;
  if (!body.trigger && body.kind != BodyKind::FreeBody) s.flags |= kSolidShape;
  if (body.IsMover()) s.flags |= kMovingShape;
  if (body.IsKinematicSolidBox()) s.flags |= kKinematicBox;
  return s;
}

void PhysicsWorld::Impl::BuildShapes(float dt) {
  shapes_.clear();
  // Standing shapes must come first, since Build receives their count as the split between them
  // and the movers.
  for (uint32_t slot : standing_) shapes_.push_back(MakeShape(bodies_[slot], slot, dt));
  for (uint32_t slot : movers_) shapes_.push_back(MakeShape(bodies_[slot], slot, dt));
  grid_.Build(shapes_, standing_.size(), settings.cellSize);
}

}  // namespace gf
