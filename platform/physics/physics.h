// The physics world: a small solver made for this game's one workload, balls rebounding in the
// x-z play plane among axis-aligned boxes.
//
// Balls are swept as circles through the plane against the Minkowski sum of each box and the
// ball's circle (a rounded box), so a rebound is an exact reflection, corners included, nothing
// tunnels at any speed and each rebound raises exactly one contact event. Everything else is
// either placed by the game (static and kinematic boxes and spheres) or integrated here without
// collision response (free bodies that fall and take explosion forces).
//
// What meets what:
// - A ball rebounds off solid boxes and spheres, never off triggers, free bodies or other balls.
//   A box counts where its vertical extent overlaps the ball's (y +- radius), as a rounded box
//   in the plane; a sphere counts by its exact cross-section at the ball's height.
// - A trigger reports every body that comes to overlap it, in 3D, and again when it stops;
//   a ball is tested along the whole path it swept during the step. Pairs of two static bodies
//   (boxes or spheres that are not kinematic) are never watched.
// - Two kinematic solid boxes that come within `touchEpsilon` of each other report one touch.
// - Nothing happens between bodies on layers that ignore each other.
//
// Events are collected during `Step` and read after it; nothing calls back into the game while
// the world is being stepped. The world is single-threaded and knows nothing about scenes: the
// scene glue maps its objects onto body ids.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace gf {

// Names one body for as long as it lives. The generation changes when the body is destroyed,
// so an id kept past that is recognised as stale and every call given it does nothing.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 only in the null id
  explicit operator bool() const { return generation != 0; }
  bool operator==(const BodyId&) const = default;
};

enum class BodyKind : uint8_t {
  Ball,      // dynamic sphere flying in the x-z plane at its own speed
  Box,       // axis-aligned box, static or kinematic, solid or trigger
  Sphere,    // sphere, static or kinematic, solid or trigger
  FreeBody,  // integrated rigid body, sphere or box, that only takes part in overlap detection
};

constexpr int kLayerCount = 32;
constexpr uint32_t kEveryLayer = 0xffffffffu;

// The order of the fields in these descriptions is part of the interface: callers build them
// by aggregate initialisation.

struct BallDesc {
  glm::vec3 position{0};
  glm::vec3 velocity{0};  // its y is dropped: balls stay at the height they are spawned at
  float radius = 0.2f;
  int layer = 0;
  uint64_t userData = 0;
};

struct BoxDesc {
  glm::vec3 center{0};
  glm::vec3 halfExtents{0.5f};
  bool kinematic = false;  // moved by `MoveTo` each step rather than placed once
  bool trigger = false;
  int layer = 0;
  uint64_t userData = 0;
};

struct SphereDesc {
  glm::vec3 center{0};
  float radius = 0.5f;
  bool kinematic = false;
  bool trigger = false;
  int layer = 0;
  uint64_t userData = 0;
};

enum class FreeShape : uint8_t { Sphere, Box };

struct FreeBodyDesc {
  glm::vec3 position{0};
  glm::vec3 velocity{0};
  FreeShape shape = FreeShape::Sphere;
  float radius = 0.5f;          // when a sphere
  glm::vec3 halfExtents{0.5f};  // when a box
  float mass = 1;
  bool useGravity = true;
  bool trigger = false;
  int layer = 0;
  uint64_t userData = 0;
};

enum class ContactKind : uint8_t {
  Rebound,  // a ball rebounded off a solid box or sphere
  Touch,    // two kinematic solid boxes came to touch
};

// One contact between two bodies. For a rebound `a` is the ball and `b` what it hit; the normal
// points away from `b` towards `a` (for `b`, flip it).
struct ContactEvent {
  BodyId a;
  BodyId b;
  glm::vec3 point{0};
  glm::vec3 normal{0};
  ContactKind kind = ContactKind::Rebound;
};

enum class TriggerPhase : uint8_t { Enter, Exit };

// `other` started or stopped overlapping the trigger volume `trigger`. When both are triggers,
// `trigger` is the one created first.
struct TriggerEvent {
  BodyId trigger;
  BodyId other;
  TriggerPhase phase = TriggerPhase::Enter;
};

enum class QueryTriggers : uint8_t { Ignore, Include };

struct RayHit {
  BodyId body;
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
};

struct PhysicsSettings {
  float cellSize = 1;               // broadphase grid cell edge, in world units
  glm::vec3 gravity{0, -9.81f, 0};  // for free bodies that use it
  float touchEpsilon = 0.01f;       // kinematic boxes this close count as touching
  int maxReboundsPerStep = 8;       // a ball wedged in a gap stops for the rest of the step
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(PhysicsWorld&&) noexcept;
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Bodies start enabled. Bad sizes, masses, layers and positions are replaced, with a logged
  // warning.
  BodyId CreateBall(const BallDesc& desc);
  BodyId CreateBox(const BoxDesc& desc);
  BodyId CreateSphere(const SphereDesc& desc);
  BodyId CreateFreeBody(const FreeBodyDesc& desc);
  // Takes effect at once: the body is gone from queries and raises no further events (not even
  // a trigger exit). Events already returned by the last step keep its id, now stale.
  bool Destroy(BodyId id);
  bool IsAlive(BodyId id) const;
  std::optional<BodyKind> KindOf(BodyId id) const;
  size_t BodyCount() const;

  // A disabled body does nothing and is seen by nothing; it leaves its triggers silently and
  // enters again when enabled while still inside.
  bool SetEnabled(BodyId id, bool enabled);
  std::optional<bool> IsEnabled(BodyId id) const;

  // Places a body at once, without sweeping the way there; a body teleported into a trigger
  // enters it on the next step. Cancels a pending `MoveTo`.
  bool Teleport(BodyId id, glm::vec3 position);
  // Kinematic boxes and spheres only: the body moves in a straight line to `target` during the
  // next step, pushing balls as a moving wall.
  bool MoveTo(BodyId id, glm::vec3 target);
  std::optional<glm::vec3> Position(BodyId id) const;

  // Balls take the x-z part and keep its length as their speed; free bodies take it whole.
  // Static and kinematic bodies refuse it: a kinematic body's velocity is its last step's motion.
  bool SetVelocity(BodyId id, glm::vec3 velocity);
  std::optional<glm::vec3> Velocity(BodyId id) const;
  // Position and Velocity in one look-up, for what reads them back after every step; false for
  // a stale id.
  bool ReadMotion(BodyId id, glm::vec3* position, glm::vec3* velocity) const;

  // Boxes and box-shaped free bodies.
  bool SetHalfExtents(BodyId id, glm::vec3 halfExtents);
  std::optional<glm::vec3> HalfExtents(BodyId id) const;
  // Balls, spheres and sphere-shaped free bodies.
  bool SetRadius(BodyId id, float radius);
  std::optional<float> Radius(BodyId id) const;

  bool SetLayer(BodyId id, int layer);
  std::optional<int> Layer(BodyId id) const;
  bool SetUserData(BodyId id, uint64_t userData);
  std::optional<uint64_t> UserData(BodyId id) const;
  // Boxes, spheres and free bodies; balls are always solid.
  bool SetTrigger(BodyId id, bool trigger);
  std::optional<bool> IsTrigger(BodyId id) const;

  // Free bodies only.
  bool SetMass(BodyId id, float mass);
  bool SetUseGravity(BodyId id, bool useGravity);
  // A continuous force, applied over the next step: velocity += force / mass * dt.
  bool AddForce(BodyId id, glm::vec3 force);
  // An instant velocity change of impulse / mass.
  bool AddImpulse(BodyId id, glm::vec3 impulse);
  // An instant velocity change of force / mass along the direction from the explosion centre,
  // lowered by `upwardsModifier` on y, to the body's centre, scaled by 1 - d / radius where d is
  // the distance from the real centre to the body's centre; nothing past the radius. A radius
  // of zero or less pushes with the full force at any distance. A body exactly at the lowered
  // centre is pushed straight up.
  //
  // The force calls return false for a stale id, a body that is not free, or a value that is
  // not finite (that one with a logged warning).
  bool AddExplosionForce(BodyId id, float force, glm::vec3 center, float radius,
                         float upwardsModifier = 0);

  // Pairs of layers that ignore each other neither rebound nor report triggers or touches.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool LayersCollide(int a, int b) const;

  // Moves the world by `dt` seconds, then holds the events it produced until the next step:
  // kinematic bodies to their `MoveTo` targets, free bodies by their velocities, balls along
  // their swept paths. A ball that ends a step inside a solid (it was teleported there, or a
  // solid was teleported onto it) is pushed out along the shallowest way.
  void Step(float dt);
  const std::vector<ContactEvent>& Contacts() const;
  const std::vector<TriggerEvent>& Triggers() const;

  // The nearest body that the ray enters within `maxDistance` (in 3D). A ray that starts inside
  // a body does not hit that body.
  std::optional<RayHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                float maxDistance = std::numeric_limits<float>::infinity(),
                                uint32_t layerMask = kEveryLayer,
                                QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Every enabled body whose volume touches the sphere, in creation-slot order.
  std::vector<BodyId> SphereOverlap(glm::vec3 center, float radius,
                                    uint32_t layerMask = kEveryLayer,
                                    QueryTriggers triggers = QueryTriggers::Ignore) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gf
