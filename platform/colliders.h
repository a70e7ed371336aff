// Colliders, rigid bodies and the scene's physics: the components the game puts on objects, and
// the bridge that keeps the physics world in step with the scene.
//
// Balls (a sphere collider with a rigid body that does not use gravity) fly in the x-z plane and
// rebound exactly; boxes and spheres without a rigid body, or with a kinematic one, are moved by
// their transforms; rigid bodies with gravity are free bodies that fall and take explosion forces.
// Contacts are collected during a step and delivered after it, at a safe point of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace gf {

class BoxCollider : public Component {
 public:
  glm::vec3 center{0};  // local, scaled with the object
  glm::vec3 size{1};
  bool isTrigger = false;
};

class SphereCollider : public Component {
 public:
  glm::vec3 center{0};
  float radius = 0.5f;  // scaled by the object's largest scale component
  bool isTrigger = false;
};

class Rigidbody : public Component {
 public:
  glm::vec3 velocity{0};
  float mass = 1;
  bool useGravity = false;
  bool isKinematic = false;
  // Adds a velocity change as common engines do for an explosion: along the direction from the
  // explosion (lowered by `upwardsModifier`) to the body, falling off linearly to zero at `radius`.
  void AddExplosionForce(float force, glm::vec3 explosionPosition, float radius,
                         float upwardsModifier = 0);
  void AddImpulse(glm::vec3 impulse) { velocity += impulse / mass; }
};

struct RaycastHit {
  GameObject* object = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
};

constexpr uint32_t kAllLayers = 0xffffffffu;

class Physics {
 public:
  explicit Physics(Scene& scene);
  ~Physics();

  void IgnoreLayerCollision(int a, int b, bool ignore = true);

  // One fixed step: moves the world, then queues the contacts it produced.
  void Step(float dt);
  // Sends the queued contacts to the behaviours of both objects.
  void DeliverContacts();

  std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    uint32_t layerMask = kAllLayers) const;
  std::vector<GameObject*> OverlapSphere(glm::vec3 center, float radius,
                                         uint32_t layerMask = kAllLayers) const;

  // Kept in step with the scene by the objects themselves; transforms are read at each step.
  void OnActivated(GameObject& object);
  void OnDeactivated(GameObject& object);
  void OnComponentsChanged(GameObject& object);
  void OnDestroyed(GameObject& object);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gf
