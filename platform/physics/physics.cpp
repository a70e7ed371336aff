// The public face of the physics world and its bookkeeping: bodies made, named, changed and
// destroyed. The step itself lives in platform/physics/.
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/physics/pairs.h"
#include "platform/physics/world.h"

namespace gf {

using glm::vec2;
using glm::vec3;
using physics_internal::Body;
using physics_internal::Finite;
using physics_internal::FromPlanar;
using physics_internal::kMinSize;
using physics_internal::Planar;
using physics_internal::ValidLayer;

namespace {

// Holds the lower bound for radii and half extents: zero, negative, NaN and anything under
// kMinSize become kMinSize. The isfinite test is what stops infinity, which would pass the
// comparison.
float SanitizeSize(float size, const char* what) {
  if (std::isfinite(size) && size >= kMinSize) return size;
  Log::Warning(std::string("physics: ") + what + " must be a positive number; using " +
               std::to_string(kMinSize));
  return kMinSize;
}

vec3 SanitizeExtents(vec3 half, const char* what) {
  return {SanitizeSize(half.x, what), SanitizeSize(half.y, what), SanitizeSize(half.z, what)};
}

// One bad component discards the whole vector, so a point is never half the caller's and half a
// default.
vec3 SanitizePoint(vec3 p, const char* what) {
  if (Finite(p)) return p;
  Log::Warning(std::string("physics: ") + what + " is not a finite vector; using zero");
  return vec3(0);
}

// A layer is used as a shift count into 32-bit masks and as an index into the per-layer ball
// counts, so nothing outside 0..31 may reach a body.
int SanitizeLayer(int layer) {
  if (ValidLayer(layer)) return layer;
  Log::Warning("physics: layer " + std::to_string(layer) + " is outside 0..31; using 0");
  return 0;
}

}  // namespace

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s) {
  std::fill(std::begin(collideMask_), std::end(collideMask_), kEveryLayer);
  // Written as a negated comparison so that NaN fails it too; infinity needs the second test. The
  // grid divides by this value when it is built.
  if (!(settings.cellSize > 0) || !std::isfinite(settings.cellSize)) {
    Log::Warning("physics: the grid cell size must be positive; using 1");
    settings.cellSize = 1;
  }
  if (!Finite(settings.gravity)) {
    Log::Warning("physics: gravity is not a finite vector; using -9.81 on y");
    settings.gravity = {0, -9.81f, 0};
  }
  // Zero is allowed here and makes boxes touch only when their gap closes entirely; a negative
  // value or NaN becomes zero.
  if (!(settings.touchEpsilon >= 0)) settings.touchEpsilon = 0;
  settings.maxReboundsPerStep = std::max(settings.maxReboundsPerStep, 1);
}

// Reuses the slot freed last before growing the array, so slots stay dense and an index stays
// valid for the life of its body.
BodyId PhysicsWorld::Impl::Add(Body body) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    // The slot's generation outlives its bodies. Keeping the incoming body's default of 1 would
    // undo the step Destroy took, and an old id for this slot could match the new body.
    body.generation = bodies_[slot].generation;
    bodies_[slot] = body;
  } else {
    slot = static_cast<uint32_t>(bodies_.size());
    bodies_.push_back(body);
  }
  bodies_[slot].alive = true;
  // A body starts with no motion behind it; left at its default, stepStart would be the origin and
  // not the place where the body was made.
  bodies_[slot].stepStart = bodies_[slot].position;
  ++liveCount_;
  BallCameOrWent(slot);
  return IdOf(slot);
}

// Drops the body from the overlap sets of the last step, so it leaves without an exit event and
// a later body in the same slot starts afresh.
void PhysicsWorld::Impl::Forget(uint32_t slot) {
  // Erasing keeps the remaining keys in order, which DiffPairs asserts of the previous set.
  physics_internal::ErasePairsWith(lastTriggerPairs_, slot);
  physics_internal::ErasePairsWith(lastTouchPairs_, slot);
  BallCameOrWent(slot);
}

// Keeps the sorted ball list and the per-layer counts in line with one body, so a ball that comes
// or goes costs a binary search and a shift, not a full rebuild. Call it after alive, enabled or
// kind has changed, since it reads the body's present state.
void PhysicsWorld::Impl::BallCameOrWent(uint32_t slot) {
  const Body& body = bodies_[slot];
  if (body.kind != BodyKind::Ball) listsDirty_ = true;
  // Lists already marked stale are not patched: their counts may belong to a ball's former layer,
  // and a decrement would then hit the wrong one.
  if (listsDirty_) return;
  const auto at = std::lower_bound(balls_.begin(), balls_.end(), slot);
  const bool listed = at != balls_.end() && *at == slot;
  const bool belongs = body.alive && body.enabled;
  // Already in the right state, so nothing is counted twice, for example when a disabled ball is
  // destroyed: it left the list when it was disabled.
  if (listed == belongs) return;
  const uint32_t layerBit = 1u << body.layer;
  uint32_t& onLayer = ballsOnLayer_[body.layer];
  if (belongs) {
    balls_.insert(at, slot);
    ++onLayer;
    ballLayers_ |= layerBit;
  } else {
    balls_.erase(at);
    // The layer's bit goes only with its last ball. With two balls on layer 3, the first removal
    // leaves a count of 1 and the bit set; the second clears it.
    if (--onLayer == 0) ballLayers_ &= ~layerBit;
  }
}

// ---------------------------------------------------------------------------------------------
// The public face.

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}
// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it. A
// world that has been moved from holds no Impl and may only be destroyed or assigned to.
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

BodyId PhysicsWorld::CreateBall(const BallDesc& desc) {
  Body body;
  body.kind = BodyKind::Ball;
  body.position = SanitizePoint(desc.position, "a ball's position");
  // Balls travel in the plane, so the vertical part is dropped before the speed is measured: a
  // velocity of (3, 5, 4) is kept as (3, 0, 4) with speed 5.
  const vec2 planar = Planar(SanitizePoint(desc.velocity, "a ball's velocity"));
  body.velocity = FromPlanar(planar, 0);
  body.speed = glm::length(planar);
  body.radius = SanitizeSize(desc.radius, "a ball's radius");
  body.layer = SanitizeLayer(desc.layer);
  body.userData = desc.userData;
  return impl_->Add(body);
}

BodyId PhysicsWorld::CreateBox(const BoxDesc& desc) {
  Body body;
  body.kind = BodyKind::Box;
  body.position = SanitizePoint(desc.center, "a box's centre");
  body.halfExtents = SanitizeExtents(desc.halfExtents, "a box's half extent");
  body.kinematic = desc.kinematic;
  body.trigger = desc.trigger;
  body.layer = SanitizeLayer(desc.layer);
  body.userData = desc.userData;
  return impl_->Add(body);
}

BodyId PhysicsWorld::CreateSphere(const SphereDesc& desc) {
  Body body;
  body.kind = BodyKind::Sphere;
  body.position = SanitizePoint(desc.center, "a sphere's centre");
  body.radius = SanitizeSize(desc.radius, "a sphere's radius");
  body.kinematic = desc.kinematic;
  body.trigger = desc.trigger;
  body.layer = SanitizeLayer(desc.layer);
  body.userData = desc.userData;
  return impl_->Add(body);
}

namespace {

float SanitizeMass(float mass) {
  if (std::isfinite(mass) && mass > 0) return mass;
  Log::Warning("physics: a free body's mass must be positive; using 1");
  return 1;
}

}  // namespace

BodyId PhysicsWorld::CreateFreeBody(const FreeBodyDesc& desc) {
  Body body;
  body.kind = BodyKind::FreeBody;
  body.freeShape = desc.shape;
  body.position = SanitizePoint(desc.position, "a free body's position");
  body.velocity = SanitizePoint(desc.velocity, "a free body's velocity");
  // Only the size that belongs to the shape is checked and stored; the other stays zero, and
  // IsBoxShaped decides which one later calls may touch.
  if (desc.shape == FreeShape::Box) {
    body.halfExtents = SanitizeExtents(desc.halfExtents, "a free box's half extent");
  } else {
    body.radius = SanitizeSize(desc.radius, "a free sphere's radius");
  }
  body.mass = SanitizeMass(desc.mass);
  body.useGravity = desc.useGravity;
  body.trigger = desc.trigger;
  body.layer = SanitizeLayer(desc.layer);
  body.userData = desc.userData;
  return impl_->Add(body);
}

bool PhysicsWorld::Destroy(BodyId id) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  // Must come before Forget, which takes a ball off the list only once it no longer counts as
  // alive.
  body->alive = false;
  // Advancing the generation tells this body's ids from those of the slot's next tenant. On
  // wrapping past the largest value it goes to 1, so no body carries generation 0.
  if (++body->generation == 0) body->generation = 1;
  impl_->freeSlots_.push_back(id.index);
  --impl_->liveCount_;
  impl_->Forget(id.index);
  return true;
}

bool PhysicsWorld::IsAlive(BodyId id) const {
  return impl_->Find(id) != nullptr;
}

std::optional<BodyKind> PhysicsWorld::KindOf(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->kind;
}

size_t PhysicsWorld::BodyCount() const {
  return impl_->liveCount_;
}

bool PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  // Enabling an enabled body must change nothing: going on to Forget would drop its overlaps, and
  // the next step would raise enter events for triggers it never left.
  if (body->enabled == enabled) return true;
  body->enabled = enabled;
  // A move asked for before the switch is dropped, so it cannot carry the body off once it is
  // enabled again.
  body->hasTarget = false;
  impl_->Forget(id.index);
  return true;
}

std::optional<bool> PhysicsWorld::IsEnabled(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->enabled;
}

bool PhysicsWorld::Teleport(BodyId id, glm::vec3 position) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  if (!Finite(position)) {
    Log::Warning("physics: teleport to a position that is not finite ignored");
    return false;
  }
  body->position = position;
  // Cancels a pending MoveTo, which would otherwise still pull the body towards the old target.
  // The overlap sets are left alone, so a trigger the body jumps out of can still report its exit.
  body->hasTarget = false;
  return true;
}

// Records the target and leaves the position as it is; a second call before the target is used
// replaces the first. Bodies that are not kinematic are refused.
bool PhysicsWorld::MoveTo(BodyId id, glm::vec3 target) {
  Body* body = impl_->Find(id);
  if (!body || !body->kinematic) return false;
  if (!Finite(target)) {
    Log::Warning("physics: move to a position that is not finite ignored");
    return false;
  }
  body->target = target;
  body->hasTarget = true;
  return true;
}

std::optional<glm::vec3> PhysicsWorld::Position(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->position;
}

bool PhysicsWorld::SetVelocity(BodyId id, glm::vec3 velocity) {
  Body* body = impl_->Find(id);
  if (!body || (body->kind != BodyKind::Ball && body->kind != BodyKind::FreeBody)) return false;
  if (!Finite(velocity)) {
    Log::Warning("physics: a velocity that is not finite ignored");
    return false;
  }
  if (body->kind == BodyKind::FreeBody) {
    body->velocity = velocity;
    return true;
  }
  // A ball's stored speed has to follow its velocity, because rebounds restore that speed; setting
  // the velocity alone would last only until the next wall.
  body->velocity = FromPlanar(Planar(velocity), 0);
  body->speed = glm::length(Planar(velocity));
  return true;
}

std::optional<glm::vec3> PhysicsWorld::Velocity(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  const bool moves = body->kind == BodyKind::Ball || body->IsMover();
  return moves ? body->velocity : vec3(0);
}

// Gives position and velocity for a single lookup. Both pointers must be valid, and neither is
// written when the id finds no body.
bool PhysicsWorld::ReadMotion(BodyId id, glm::vec3* position, glm::vec3* velocity) const {
  const Body* body = impl_->Find(id);
  if (!body) return false;
  *position = body->position;
  const bool moves = body->kind == BodyKind::Ball || body->IsMover();
  *velocity = moves ? body->velocity : vec3(0);
  return true;
}

// Unlike a velocity or position that is not finite, a bad size is not refused: the component is
// raised to kMinSize and the call still returns true.
bool PhysicsWorld::SetHalfExtents(BodyId id, glm::vec3 halfExtents) {
  Body* body = impl_->Find(id);
  if (!body || !body->IsBoxShaped()) return false;
  body->halfExtents = SanitizeExtents(halfExtents, "a box's half extent");
  return true;
}

std::optional<glm::vec3> PhysicsWorld::HalfExtents(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body || !body->IsBoxShaped()) return std::nullopt;
  return body->halfExtents;
}

bool PhysicsWorld::SetRadius(BodyId id, float radius) {
  Body* body = impl_->Find(id);
  if (!body || body->IsBoxShaped()) return false;
  body->radius = SanitizeSize(radius, "a radius");
  return true;
}

std::optional<float> PhysicsWorld::Radius(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body || body->IsBoxShaped()) return std::nullopt;
  return body->radius;
}

// A bad layer leaves the body where it was, whereas the Create calls fall back to layer 0 because
// they have no earlier value to keep.
bool PhysicsWorld::SetLayer(BodyId id, int layer) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  if (!ValidLayer(layer)) {
    Log::Warning("physics: layer " + std::to_string(layer) + " is outside 0..31; kept the old one");
    return false;
  }
  body->layer = layer;
  impl_->listsDirty_ = true;  // a ball on a new layer changes which queries look at the balls
  return true;
}

std::optional<int> PhysicsWorld::Layer(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->layer;
}

bool PhysicsWorld::SetUserData(BodyId id, uint64_t userData) {
  Body* body = impl_->Find(id);
  if (!body) return false;
  body->userData = userData;
  return true;
}

std::optional<uint64_t> PhysicsWorld::UserData(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->userData;
}

bool PhysicsWorld::SetTrigger(BodyId id, bool trigger) {
  Body* body = impl_->Find(id);
  if (!body || body->kind == BodyKind::Ball) return false;
  body->trigger = trigger;
  return true;
}

std::optional<bool> PhysicsWorld::IsTrigger(BodyId id) const {
  const Body* body = impl_->Find(id);
  if (!body) return std::nullopt;
  return body->trigger;
}

namespace {

// Passes null through, so one test in the caller covers both an id that finds nothing and a body
// of another kind.
Body* FreeBodyOf(Body* body) {
  return body && body->kind == BodyKind::FreeBody ? body : nullptr;
}

}  // namespace

bool PhysicsWorld::SetMass(BodyId id, float mass) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  body->mass = SanitizeMass(mass);
  return true;
}

bool PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  body->useGravity = useGravity;
  return true;
}

bool PhysicsWorld::AddForce(BodyId id, glm::vec3 force) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  if (!Finite(force)) {
    Log::Warning("physics: a force that is not finite ignored");
    return false;
  }
  // Forces add up until something uses them; the velocity does not change here, unlike with an
  // impulse.
  body->force += force;
  return true;
}

bool PhysicsWorld::AddImpulse(BodyId id, glm::vec3 impulse) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  if (!Finite(impulse)) {
    Log::Warning("physics: an impulse that is not finite ignored");
    return false;
  }
  // Takes effect at once: an impulse of (0, 10, 0) on a mass of 2 adds 5 to the upward velocity.
  // SanitizeMass keeps the divisor above zero.
  body->velocity += impulse / body->mass;
  return true;
}

// Pushes the body away from the centre by changing its velocity directly, weaker with distance.
// With force 10, radius 4, distance 1 and mass 2, the falloff is 0.75 and the body gains 3.75.
bool PhysicsWorld::AddExplosionForce(BodyId id, float force, glm::vec3 center, float radius,
                                     float upwardsModifier) {
  Body* body = FreeBodyOf(impl_->Find(id));
  if (!body) return false;
  // The radius is tested for NaN alone, since infinity works: distance over radius is then 0 and
  // the push keeps its full strength.
  if (!std::isfinite(force) || !Finite(center) || std::isnan(radius) ||
      !std::isfinite(upwardsModifier)) {
    Log::Warning("physics: an explosion with a value that is not finite ignored");
    return false;
  }
  float falloff = 1;
  // A radius of zero or less means no limit and no falloff.
  if (radius > 0) {
    const float distance = glm::length(body->position - center);
    // Out of reach still counts as success, because the body exists and is of the right kind.
    if (distance >= radius) return true;
    falloff = 1 - distance / radius;
  }
  // The modifier lowers the centre for the direction only; the falloff above used the real one. A
  // body at (2, 0, 0) with the centre at the origin and a modifier of 2 is pushed along (2, 2, 0),
  // halfway between sideways and up.
  const vec3 away = body->position - (center - vec3(0, upwardsModifier, 0));
  const float length = glm::length(away);
  // A body exactly on the lowered centre has no direction of its own, and dividing by a zero
  // length would put NaN into its velocity; it goes straight up.
  const vec3 direction = length > 0 ? away / length : vec3(0, 1, 0);
  body->velocity += direction * (force * falloff / body->mass);
  return true;
}

// Writes both layers' masks so that the answer is the same whichever body is asked first. For
// layers 2 and 5, mask 2 changes bit 5 and mask 5 changes bit 2; for a layer with itself, both
// lines touch the same bit.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Warning("physics: ignoring layers " + std::to_string(a) + " and " + std::to_string(b) +
                 " refused: layers are 0..31");
    return;
  }
  uint32_t* mask = impl_->collideMask_;
  if (ignore) {
    mask[a] &= ~(1u << b);
    mask[b] &= ~(1u << a);
  } else {
    mask[a] |= 1u << b;
    mask[b] |= 1u << a;
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  // Validity is tested first, so an out-of-range layer answers false and never reaches the masks.
  return ValidLayer(a) && ValidLayer(b) && impl_->Collide(a, b);
}

void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}
// The reference is to the world's own list, so later changes show through it; copy the events that
// must be kept.
const std::vector<ContactEvent>& PhysicsWorld::Contacts() const {
  return impl_->contacts_;
}
const std::vector<TriggerEvent>& PhysicsWorld::Triggers() const {
  return impl_->triggers_;
}

}  // namespace gf
