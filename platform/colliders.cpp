#include "platform/colliders.h"

#include <algorithm>
#include <unordered_map>

#include "platform/physics.h"

namespace gf {

namespace {

struct Shape {
  enum Kind { None, Box, Sphere } kind = None;
  glm::vec3 center{0};       // world
  glm::vec3 halfExtents{0};  // world, axis-aligned
  float radius = 0;
  bool trigger = false;
};

Shape ShapeOf(const GameObject& o) {
  const glm::vec3 scale =
      glm::abs(o.localScale()) * (o.parent() ? glm::abs(o.parent()->localScale()) : glm::vec3(1));
  if (const auto* box = o.GetComponent<BoxCollider>()) {
    return {Shape::Box, o.position() + o.rotation() * (box->center * scale),
            glm::abs(box->size * scale) * 0.5f, 0, box->isTrigger};
  }
  if (const auto* sphere = o.GetComponent<SphereCollider>()) {
    const float largest = std::max({scale.x, scale.y, scale.z});
    return {Shape::Sphere, o.position() + o.rotation() * (sphere->center * scale), glm::vec3(0),
            sphere->radius * largest, sphere->isTrigger};
  }
  return {};
}

}  // namespace

struct Physics::Impl {
  struct Binding {
    BodyId body;
    BodyKind kind = BodyKind::Box;
    uint64_t syncedVersion = 0;  // the transform version the body last matched
    bool placed = false;         // false until the first step after creation
  };

  explicit Impl(Scene& s) : scene(s) {}

  Scene& scene;
  PhysicsWorld world;
  std::unordered_map<uint32_t, Binding> bindings;  // by object id

  void Bind(GameObject& o);
  void Unbind(GameObject& o);
  void SyncIn();
  void SyncOut();
  GameObject* ObjectOf(BodyId id) const {
    const auto data = world.UserData(id);
    return data ? scene.Resolve(static_cast<uint32_t>(*data)) : nullptr;
  }
};

void Physics::Impl::Bind(GameObject& o) {
  Unbind(o);
  const Shape shape = ShapeOf(o);
  if (shape.kind == Shape::None) return;
  const auto* rb = o.GetComponent<Rigidbody>();
  const uint64_t user = o.id();
  Binding b;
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
  bindings[o.id()] = b;
}

void Physics::Impl::Unbind(GameObject& o) {
  auto it = bindings.find(o.id());
  if (it == bindings.end()) return;
  world.Destroy(it->second.body);
  bindings.erase(it);
}

// The scene moved first: bring every body to where its object now is, and take the velocities
// the game gave the moving ones.
void Physics::Impl::SyncIn() {
  for (auto& [id, b] : bindings) {
    GameObject* o = scene.Resolve(id);
    if (!o) continue;
    const auto* rb = o->GetComponent<Rigidbody>();
    if ((b.kind == BodyKind::Ball || b.kind == BodyKind::FreeBody) && rb)
      world.SetVelocity(b.body, rb->velocity);
    const uint64_t version = o->transformVersion();
    if (version == b.syncedVersion && b.placed) continue;
    const Shape shape = ShapeOf(*o);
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
  for (auto& [id, b] : bindings) {
    if (b.kind != BodyKind::Ball && b.kind != BodyKind::FreeBody) continue;
    GameObject* o = scene.Resolve(id);
    if (!o) continue;
    const auto position = world.Position(b.body);
    if (!position) continue;
    const Shape shape = ShapeOf(*o);
    o->SetPosition(o->position() + (*position - shape.center));
    b.syncedVersion = o->transformVersion();
    if (auto* rb = o->GetComponent<Rigidbody>())
      if (const auto v = world.Velocity(b.body)) rb->velocity = *v;
  }
}

Physics::Physics(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
Physics::~Physics() = default;

int Physics::NameToLayer(std::string_view name) {
  if (name == "Default") return 0;
  if (name == "Ball") return 8;
  if (name == "Laser") return 9;
  return -1;
}

uint32_t Physics::LayerMaskExcept(std::initializer_list<std::string_view> names) {
  uint32_t mask = kAllLayers;
  for (std::string_view n : names)
    if (int layer = NameToLayer(n); layer >= 0) mask &= ~(1u << layer);
  return mask;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  impl_->world.IgnoreLayerCollision(a, b, ignore);
}

void Physics::Step(float dt) {
  impl_->SyncIn();
  impl_->world.Step(dt);
  impl_->SyncOut();
}

void Physics::DeliverContacts() {
  // Copy: a handler may despawn objects, which changes the world but not these events.
  const std::vector<ContactEvent> contacts = impl_->world.Contacts();
  const std::vector<TriggerEvent> triggers = impl_->world.Triggers();
  auto behaviours = [](GameObject& o) {
    std::vector<Behaviour*> found;
    for (const auto& c : o.components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) found.push_back(b);
    return found;
  };
  auto live = [](GameObject* o) { return o && o->activeInHierarchy(); };
  for (const ContactEvent& e : contacts) {
    GameObject* a = impl_->ObjectOf(e.a);
    GameObject* b = impl_->ObjectOf(e.b);
    if (!live(a) || !live(b)) continue;
    for (Behaviour* h : behaviours(*a))
      if (live(a) && live(b)) h->OnCollisionEnter({b, e.point, e.normal});
    for (Behaviour* h : behaviours(*b))
      if (live(a) && live(b)) h->OnCollisionEnter({a, e.point, -e.normal});
  }
  for (const TriggerEvent& e : triggers) {
    GameObject* t = impl_->ObjectOf(e.trigger);
    GameObject* o = impl_->ObjectOf(e.other);
    if (!live(t) || !live(o)) continue;
    const bool enter = e.phase == TriggerPhase::Enter;
    for (auto [self, other] : {std::pair{t, o}, std::pair{o, t}})
      for (Behaviour* h : behaviours(*self)) {
        if (!live(self) || !live(other)) break;
        if (enter)
          h->OnTriggerEnter(*other);
        else
          h->OnTriggerExit(*other);
      }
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
