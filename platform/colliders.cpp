#include "platform/colliders.h"

#include <algorithm>
#include <cstring>

#include "platform/physics/physics.h"

namespace gf {

namespace {

struct Shape {
  enum Kind { None, Box, Sphere } kind = None;
  glm::vec3 center{0};       // world
  glm::vec3 halfExtents{0};  // world, axis-aligned
  float radius = 0;
  bool trigger = false;
};

// The collider components of one object, found once when it is bound.
struct ColliderParts {
  const BoxCollider* box = nullptr;
  const SphereCollider* sphere = nullptr;
  Rigidbody* rigidbody = nullptr;
};

ColliderParts PartsOf(const GameObject& o) {
  return {o.GetComponent<BoxCollider>(), o.GetComponent<SphereCollider>(),
          o.GetComponent<Rigidbody>()};
}

Shape ShapeOf(const GameObject& o, const ColliderParts& parts) {
  const glm::vec3 scale =
      glm::abs(o.localScale()) * (o.parent() ? glm::abs(o.parent()->localScale()) : glm::vec3(1));
  if (const BoxCollider* box = parts.box) {
    return {Shape::Box, o.position() + o.rotation() * (box->center * scale),
            glm::abs(box->size * scale) * 0.5f, 0, box->isTrigger};
  }
  if (const SphereCollider* sphere = parts.sphere) {
    const float largest = std::max({scale.x, scale.y, scale.z});
    return {Shape::Sphere, o.position() + o.rotation() * (sphere->center * scale), glm::vec3(0),
            sphere->radius * largest, sphere->isTrigger};
  }
  return {};
}

// The collider's centre alone, as ShapeOf works it out. Most colliders sit at their object's
// centre: their offset, +0 on every axis, turns into +0 under any rotation, so the sum comes down
// to adding it to the object's place (which still turns a -0 there into +0, as the sum did).
glm::vec3 CenterOf(const GameObject& o, const ColliderParts& parts) {
  const glm::vec3 offset =
      parts.box ? parts.box->center : (parts.sphere ? parts.sphere->center : glm::vec3(0));
  constexpr glm::vec3 kZero(0);
  if (std::memcmp(&offset, &kZero, sizeof offset) == 0) return o.position() + kZero;
  return ShapeOf(o, parts).center;
}

// Bit for bit: a velocity given again must be the very one read back.
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Calls `call` on each behaviour the object had when the call began: a handler may add more.
template <class F>
void ForEachBehaviour(const GameObject& o, F&& call) {
  const size_t count = o.behaviours().size();
  for (size_t i = 0; i < count; ++i)
    if (!call(o.behaviours()[i])) return;
}

}  // namespace

struct Physics::Impl {
  // One object in the world. Bound objects sit densely in `bindings`, so a step walks an array.
  struct Binding {
    GameObject* object = nullptr;  // unbound before it is destroyed
    ColliderParts parts;
    BodyId body;
    BodyKind kind = BodyKind::Box;
    uint64_t syncedVersion = 0;  // the transform version the body last matched
    bool placed = false;         // false until the first step after creation
    // The velocity last read back into the rigid body, and whether the body still moves as it
    // says: until the game changes it or the body rebounds, giving it again changes nothing.
    glm::vec3 velocityOut{0};
    bool velocityHeld = false;
  };
  static constexpr uint32_t kUnbound = 0xffffffffu;

  explicit Impl(Scene& s) : scene(s) {}

  Scene& scene;
  PhysicsWorld world;
  std::vector<Binding> bindings;
  std::vector<uint32_t> bindingOf;  // by object id - 1: the index in `bindings`, or kUnbound
  std::vector<ContactEvent> deliveredContacts;
  std::vector<TriggerEvent> deliveredTriggers;

  void Bind(GameObject& o);
  void Unbind(GameObject& o);
  void SyncIn();
  void SyncOut();
  Binding* BindingOf(BodyId id) {
    const auto data = world.UserData(id);
    if (!data || *data == 0 || *data > bindingOf.size()) return nullptr;
    const uint32_t index = bindingOf[static_cast<size_t>(*data - 1)];  // below size(), checked
    return index != kUnbound && bindings[index].body == id ? &bindings[index] : nullptr;
  }
  GameObject* ObjectOf(BodyId id) const {
    const auto data = world.UserData(id);
    return data ? scene.Resolve(static_cast<uint32_t>(*data)) : nullptr;
  }
};

void Physics::Impl::Bind(GameObject& o) {
  Unbind(o);
  const ColliderParts parts = PartsOf(o);
  const Shape shape = ShapeOf(o, parts);
  if (shape.kind == Shape::None) return;
  const Rigidbody* rb = parts.rigidbody;
  const uint64_t user = o.id();
  Binding b;
  b.object = &o;
  b.parts = parts;
  if (rb && !rb->isKinematic && rb->useGravity) {
    FreeBodyDesc d;
    d.position = shape.center;
    d.velocity = rb->velocity;
    d.shape = shape.kind == Shape::Box ? FreeShape::Box : FreeShape::Sphere;
    d.radius = shape.radius;
    d.halfExtents = shape.halfExtents;
    d.mass = rb->mass;
    d.trigger = shape.trigger;
    d.layer = o.layer;
    d.userData = user;
    b.body = world.CreateFreeBody(d);
    b.kind = BodyKind::FreeBody;
  } else if (rb && !rb->isKinematic && shape.kind == Shape::Sphere && !shape.trigger) {
    BallDesc d{shape.center, rb->velocity, shape.radius, o.layer, user};
    b.body = world.CreateBall(d);
    b.kind = BodyKind::Ball;
  } else if (shape.kind == Shape::Box) {
    BoxDesc d{shape.center, shape.halfExtents, !o.isStatic, shape.trigger, o.layer, user};
    b.body = world.CreateBox(d);
    b.kind = BodyKind::Box;
  } else {
    SphereDesc d{shape.center, shape.radius, !o.isStatic, shape.trigger, o.layer, user};
    b.body = world.CreateSphere(d);
    b.kind = BodyKind::Sphere;
  }
  b.syncedVersion = o.transformVersion();
  if (bindingOf.size() < o.id()) bindingOf.resize(o.id(), kUnbound);
  bindingOf[o.id() - 1] = static_cast<uint32_t>(bindings.size());
  bindings.push_back(b);
}

void Physics::Impl::Unbind(GameObject& o) {
  if (o.id() > bindingOf.size()) return;
  const uint32_t index = bindingOf[o.id() - 1];
  if (index == kUnbound) return;
  world.Destroy(bindings[index].body);
  bindingOf[o.id() - 1] = kUnbound;
  // The last binding takes the freed place.
  if (index + 1 != bindings.size()) {
    bindings[index] = bindings.back();
    bindingOf[bindings[index].object->id() - 1] = index;
  }
  bindings.pop_back();
}

// The scene moved first: bring every body to where its object now is, and take the velocities
// the game gave the moving ones.
void Physics::Impl::SyncIn() {
  for (Binding& b : bindings) {
    GameObject* o = b.object;
    if (o->destroyed()) continue;
    const Rigidbody* rb = b.parts.rigidbody;
    if ((b.kind == BodyKind::Ball || b.kind == BodyKind::FreeBody) && rb &&
        !(b.velocityHeld && SameBits(rb->velocity, b.velocityOut)))
      world.SetVelocity(b.body, rb->velocity);
    const uint64_t version = o->transformVersion();
    if (version == b.syncedVersion && b.placed) continue;
    const Shape shape = ShapeOf(*o, b.parts);
    if (shape.kind == Shape::Box) world.SetHalfExtents(b.body, shape.halfExtents);
    if (shape.kind == Shape::Sphere) world.SetRadius(b.body, shape.radius);
    // A box that was already in the world sweeps to its new place, pushing balls as it goes;
    // anything else (a spawn, a ball the game placed) is put there directly.
    const bool sweeps =
        b.placed && !o->isStatic && (b.kind == BodyKind::Box || b.kind == BodyKind::Sphere);
    if (sweeps)
      world.MoveTo(b.body, shape.center);
    else
      world.Teleport(b.body, shape.center);
    b.syncedVersion = version;
    b.placed = true;
  }
}

// The world moved the balls and free bodies: write their new places and velocities back.
void Physics::Impl::SyncOut() {
  for (Binding& b : bindings) {
    if (b.kind != BodyKind::Ball && b.kind != BodyKind::FreeBody) continue;
    GameObject* o = b.object;
    if (o->destroyed()) continue;
    glm::vec3 position, velocity;
    if (!world.ReadMotion(b.body, &position, &velocity)) continue;
    o->SetPosition(o->position() + (position - CenterOf(*o, b.parts)));
    b.syncedVersion = o->transformVersion();
    if (Rigidbody* rb = b.parts.rigidbody) rb->velocity = velocity;
    b.velocityOut = velocity;
    b.velocityHeld = true;
  }
  // A ball's speed is its velocity's length only while it has not rebounded (off what stands
  // still it keeps its own speed, which the velocity's length can miss by a rounding): a ball
  // that rebounded is given its velocity again, which takes the length afresh.
  for (const ContactEvent& e : world.Contacts()) {
    if (e.kind != ContactKind::Rebound) continue;
    if (Binding* b = BindingOf(e.a)) b->velocityHeld = false;
  }
}

Physics::Physics(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
Physics::~Physics() = default;

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  impl_->world.IgnoreLayerCollision(a, b, ignore);
}

void Physics::Step(float dt) {
  impl_->SyncIn();
  impl_->world.Step(dt);
  impl_->SyncOut();
}

void Physics::DeliverContacts() {
  // Copied, into buffers kept from step to step: a handler may despawn objects, which changes
  // the world but not these events.
  std::vector<ContactEvent>& contacts = impl_->deliveredContacts;
  std::vector<TriggerEvent>& triggers = impl_->deliveredTriggers;
  contacts.assign(impl_->world.Contacts().begin(), impl_->world.Contacts().end());
  triggers.assign(impl_->world.Triggers().begin(), impl_->world.Triggers().end());
  auto live = [](GameObject* o) { return o && o->activeInHierarchy(); };
  for (const ContactEvent& e : contacts) {
    GameObject* a = impl_->ObjectOf(e.a);
    GameObject* b = impl_->ObjectOf(e.b);
    if (!live(a) || !live(b)) continue;
    ForEachBehaviour(*a, [&](Behaviour* h) {
      if (live(a) && live(b)) h->OnCollisionEnter({b, e.point, e.normal});
      return true;
    });
    ForEachBehaviour(*b, [&](Behaviour* h) {
      if (live(a) && live(b)) h->OnCollisionEnter({a, e.point, -e.normal});
      return true;
    });
  }
  for (const TriggerEvent& e : triggers) {
    GameObject* t = impl_->ObjectOf(e.trigger);
    GameObject* o = impl_->ObjectOf(e.other);
    if (!live(t) || !live(o)) continue;
    const bool enter = e.phase == TriggerPhase::Enter;
    for (auto [self, other] : {std::pair{t, o}, std::pair{o, t}})
      ForEachBehaviour(*self, [&, self = self, other = other](Behaviour* h) {
        if (!live(self) || !live(other)) return false;
        if (enter)
          h->OnTriggerEnter(*other);
        else
          h->OnTriggerExit(*other);
        return true;
      });
  }
}

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           uint32_t layerMask) const {
  const auto hit = impl_->world.Raycast(origin, direction, maxDistance, layerMask);
  if (!hit) return std::nullopt;
  GameObject* o = impl_->ObjectOf(hit->body);
  if (!o) return std::nullopt;
  return RaycastHit{o, hit->point, hit->normal, hit->distance};
}

std::vector<GameObject*> Physics::OverlapSphere(glm::vec3 center, float radius,
                                                uint32_t layerMask) const {
  std::vector<GameObject*> found;
  for (BodyId id : impl_->world.SphereOverlap(center, radius, layerMask))
    if (GameObject* o = impl_->ObjectOf(id)) found.push_back(o);
  return found;
}

void Physics::OnActivated(GameObject& object) {
  impl_->Bind(object);
}
void Physics::OnDeactivated(GameObject& object) {
  impl_->Unbind(object);
}
void Physics::OnComponentsChanged(GameObject& object) {
  if (object.activeInHierarchy()) impl_->Bind(object);
}
void Physics::OnDestroyed(GameObject& object) {
  impl_->Unbind(object);
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 explosionPosition, float radius,
                                  float upwardsModifier) {
  // The same rule as the world's free bodies, applied to the velocity the game sees at once.
  const glm::vec3 lowered = explosionPosition - glm::vec3(0, upwardsModifier, 0);
  const glm::vec3 centre = gameObject().position();
  const float distance = glm::length(centre - explosionPosition);
  if (radius > 0 && distance >= radius) return;
  const glm::vec3 away = centre - lowered;
  const float length = glm::length(away);
  const glm::vec3 dir = length > 1e-6f ? away / length : glm::vec3(0, 1, 0);
  const float falloff = radius > 0 ? 1 - distance / radius : 1;
  AddImpulse(dir * force * falloff);
}

}  // namespace gf
