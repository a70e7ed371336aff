#include "platform/colliders.h"

#include <array>
#include <string>

namespace gf {

struct Physics::Impl {
  explicit Impl(Scene& s) : scene(s) {}
  Scene& scene;
  std::array<uint32_t, 32> ignored{};  // bit b of ignored[a]: layers a and b do not interact
};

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
  if (a < 0 || b < 0 || a > 31 || b > 31) return;
  auto set = [&](int x, int y) {
    if (ignore)
      impl_->ignored[x] |= 1u << y;
    else
      impl_->ignored[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
}

void Physics::Step(float) {}
void Physics::DeliverContacts() {}
std::optional<RaycastHit> Physics::Raycast(glm::vec3, glm::vec3, float, uint32_t) const {
  return std::nullopt;
}
std::vector<GameObject*> Physics::OverlapSphere(glm::vec3, float, uint32_t) const { return {}; }
void Physics::OnActivated(GameObject&) {}
void Physics::OnDeactivated(GameObject&) {}
void Physics::OnTransformChanged(GameObject&) {}
void Physics::OnDestroyed(GameObject&) {}

void Rigidbody::AddExplosionForce(float force, glm::vec3 explosionPosition, float radius,
                                  float upwardsModifier) {
  const glm::vec3 centre = explosionPosition - glm::vec3(0, upwardsModifier, 0);
  const glm::vec3 offset = gameObject().position() - centre;
  const float distance = glm::length(offset);
  if (radius <= 0 || distance >= radius) return;
  const glm::vec3 dir = distance > 1e-6f ? offset / distance : glm::vec3(0, 1, 0);
  AddImpulse(dir * force * (1 - distance / radius));
}

}  // namespace gf
