// The world behind PhysicsWorld: its bodies, the step's working sets and the events it raised.
// Its members are defined by concept: bookkeeping in physics.cpp, the step in physics/step.cpp,
// the ball sweeps in physics/balls.cpp, overlap pairs and events in physics/events.cpp.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/body.h"
#include "platform/physics/grid.h"
#include "platform/physics/physics.h"

namespace gf {

struct PhysicsWorld::Impl {
  using Aabb2 = physics_internal::Aabb2;
  using BallAt = physics_internal::BallAt;
  using Body = physics_internal::Body;
  using Grid = physics_internal::Grid;
  using Shape = physics_internal::Shape;
  using vec2 = glm::vec2;
  using vec3 = glm::vec3;

  explicit Impl(const PhysicsSettings& s);

  // Bookkeeping.
  BodyId Add(Body body);
  // Every call that names a body comes through here.
  Body* Find(BodyId id) {
    if (id.index >= bodies_.size()) return nullptr;
    Body& body = bodies_[id.index];
    return body.alive && body.generation == id.generation ? &body : nullptr;
  }
  BodyId IdOf(uint32_t slot) const {
    assert(slot < bodies_.size() && bodies_[slot].alive);
    return {slot, bodies_[slot].generation};
  }
  bool Collide(int a, int b) const { return (collideMask_[a] >> b) & 1u; }
  void Forget(uint32_t slot);
  // A ball coming or going (most changes of a long game) leaves the other lists as they were:
  // it is put into or taken out of the balls' list, which stays in slot order.
  void BallCameOrWent(uint32_t slot);
  std::span<const uint32_t> QueriedSlots(uint32_t layerMask);

  // The step.
  void Step(float dt);
  void RefreshLists();
  void AdvanceKinematics(float dt);
  void IntegrateFreeBodies(float dt);
  void BuildShapes(float dt);
  // The helpers declared inline here are defined in the one file that calls them, and forced
  // inline there: they run for every body or every ball of every step.
  inline Shape MakeShape(const Body& body, uint32_t slot, float dt) const;

  // Balls.
  struct BallHit {
    float t;
    vec2 normal;
    uint32_t shape;
  };
  void SweepBall(uint32_t slot, float dt);
  BallAt BallAtOf(const Body& ball) const {
    return {ball.position.y, ball.radius, collideMask_[ball.layer]};
  }
  inline void FindEarliestHit(BallAt ball, vec2 p, vec2 v, float t0, float tMax, BallHit& best,
                              bool& startsInside);
  inline void NoteTriggersAlong(uint32_t slot, BallAt ball, vec2 p, vec2 v, float t0, float travel);
  inline bool PathTouches(BallAt ball, const Shape& s, vec2 p, vec2 v, float t0,
                          float travel) const;
  void Rebound(uint32_t slot, const Shape& s, float t, vec2 normal, vec2& p, vec2& v);
  void PushOut(uint32_t slot, float dt);

  // Kinematic and free bodies, and the events of the step.
  void CollectMoverPairs();
  void NoteMoverPair(uint32_t mover, uint32_t other);
  uint64_t TriggerKey(uint32_t a, uint32_t b) const;
  void EmitEvents();
  ContactEvent TouchEvent(uint32_t a, uint32_t b) const;

  PhysicsSettings settings;
  std::vector<Body> bodies_;
  std::vector<uint32_t> freeSlots_;
  size_t liveCount_ = 0;
  uint32_t collideMask_[kLayerCount];

  bool listsDirty_ = true;
  std::vector<uint32_t> balls_;
  std::vector<uint32_t> movers_;
  std::vector<uint32_t> standing_;  // grid bodies that are not movers
  std::vector<uint32_t> gridBodies_;
  uint32_t ballLayers_ = 0;         // the layers of the balls in balls_
  uint32_t ballsOnLayer_[kLayerCount] = {};
  std::vector<uint32_t> allSlots_;  // 0, 1, 2, ...: for queries that take the balls' layers

  std::vector<Shape> shapes_;
  Grid grid_;
  std::span<const uint32_t> candidates_;     // the last grid query's
  std::vector<uint32_t> triggerCandidates_;  // those of them a ball's sweep passed over
  std::vector<uint32_t> needPushOut_;

  std::vector<uint64_t> triggerPairs_;  // this step's, before the diff
  std::vector<uint64_t> lastTriggerPairs_;
  std::vector<uint64_t> touchPairs_;
  std::vector<uint64_t> lastTouchPairs_;

  std::vector<ContactEvent> contacts_;
  std::vector<TriggerEvent> triggers_;
};

}  // namespace gf
