// What kinematic and free bodies meet: the overlap sets at the end of a step, and the trigger
// and touch events raised where those sets changed.

#include <algorithm>

#include "platform/physics/pairs.h"
#include "platform/physics/world.h"

namespace gf {

using glm::vec3;
using physics_internal::Body;
using physics_internal::DiffPairs;
using physics_internal::FirstOf;
using physics_internal::kKinematicBox;
using physics_internal::kMovingShape;
using physics_internal::kTriggerShape;
using physics_internal::Overlap;
using physics_internal::PairKey;
using physics_internal::SecondOf;

// A pair matters when one of the two moves, and one is a trigger or both are kinematic boxes.
void PhysicsWorld::Impl::CollectMoverPairs() {
  auto wanted = [](uint8_t a, uint8_t b) {
    const uint8_t either = a | b;
    return (either & kMovingShape) && ((either & kTriggerShape) || (a & b & kKinematicBox));
  };
  grid_.ForEachPair(wanted, [this](uint32_t a, uint32_t b) {
    const uint32_t slotA = shapes_[a].slot;
    const uint32_t slotB = shapes_[b].slot;
    if (bodies_[slotA].IsMover()) {
      NoteMoverPair(slotA, slotB);
    } else {
      NoteMoverPair(slotB, slotA);
    }
  });
}

void PhysicsWorld::Impl::NoteMoverPair(uint32_t mover, uint32_t other) {
  const Body& a = bodies_[mover];
  const Body& b = bodies_[other];
  if (!Collide(a.layer, b.layer)) return;
  if (a.trigger || b.trigger) {
    if (Overlap(a.AsVolume(), b.AsVolume())) triggerPairs_.push_back(TriggerKey(mover, other));
    return;
  }
  if (!a.IsKinematicSolidBox() || !b.IsKinematicSolidBox()) return;
  const vec3 gap = glm::abs(a.position - b.position) - (a.halfExtents + b.halfExtents);
  if (glm::all(glm::lessThanEqual(gap, vec3(settings.touchEpsilon)))) {
    touchPairs_.push_back(PairKey(std::min(mover, other), std::max(mover, other)));
  }
}

// The trigger comes first in its pair; two triggers pair in slot order, so each pair has one key.
uint64_t PhysicsWorld::Impl::TriggerKey(uint32_t a, uint32_t b) const {
  const bool aTrigger = bodies_[a].trigger;
  const bool bTrigger = bodies_[b].trigger;
  if (aTrigger && bTrigger) return PairKey(std::min(a, b), std::max(a, b));
  return aTrigger ? PairKey(a, b) : PairKey(b, a);
}

void PhysicsWorld::Impl::EmitEvents() {
  auto trigger = [this](TriggerPhase phase) {
    return [this, phase](uint64_t key) {
      triggers_.push_back({IdOf(FirstOf(key)), IdOf(SecondOf(key)), phase});
    };
  };
  DiffPairs(triggerPairs_, lastTriggerPairs_, trigger(TriggerPhase::Enter),
            trigger(TriggerPhase::Exit));
  DiffPairs(
      touchPairs_, lastTouchPairs_,
      [this](uint64_t key) { contacts_.push_back(TouchEvent(FirstOf(key), SecondOf(key))); },
      [](uint64_t) {});
}

// Normal along the axis of least overlap, from b towards a; the point in the middle of the
// region the two boxes share (or nearly share).
ContactEvent PhysicsWorld::Impl::TouchEvent(uint32_t a, uint32_t b) const {
  const Body& first = bodies_[a];
  const Body& second = bodies_[b];
  const vec3 d = first.position - second.position;
  const vec3 overlap = first.halfExtents + second.halfExtents - glm::abs(d);
  int axis = 0;
  for (int i = 1; i < 3; ++i) {
    if (overlap[i] < overlap[axis]) axis = i;
  }
  vec3 normal(0);
  normal[axis] = d[axis] < 0 ? -1.f : 1.f;
  const vec3 lo =
      glm::max(first.position - first.halfExtents, second.position - second.halfExtents);
  const vec3 hi =
      glm::min(first.position + first.halfExtents, second.position + second.halfExtents);
  return {IdOf(a), IdOf(b), (lo + hi) * 0.5f, normal, ContactKind::Touch};
}

}  // namespace gf
