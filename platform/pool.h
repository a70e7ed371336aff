// The object pool: pooled objects are deactivated and kept between uses, never freed in play.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace gf {

class GameObject;
class Scene;
struct Template;

// Names one spawn of a pooled object. It goes stale when that object is despawned (or destroyed),
// so a holder can never act on the object's next life by mistake.
struct PoolHandle {
  uint32_t id = 0;
  uint32_t serial = 0;
  GameObject* get() const;  // null once stale
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const PoolHandle&) const = default;
};

class Pool {
 public:
  explicit Pool(Scene& scene) : scene_(scene) {}

  // Takes an inactive copy of the template (or makes one), places it at `position` (world) under
  // `parent`, without rotation, and activates it, which runs its activation behaviour.
  PoolHandle Spawn(const Template& t, glm::vec3 position, GameObject* parent = nullptr);
  // Deactivates a pooled object and keeps it for the next spawn of its template.
  void Despawn(GameObject& object);
  bool IsPooled(const GameObject& object) const;
  PoolHandle HandleOf(const GameObject& object) const;
  // How many copies of a template exist, in use or kept.
  int CopiesOf(const std::string& templateName) const;

  void OnDestroyed(GameObject& object);

 private:
  Scene& scene_;
  std::unordered_map<std::string, std::vector<uint32_t>> copies_;  // template name -> object ids
  std::unordered_map<uint32_t, std::string> templateOf_;
};

}  // namespace gf
