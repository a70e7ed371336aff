/*
 * Serves spawns from deactivated copies of a template and builds a new one only when none is free.
 * Spawn and Despawn both raise the object's spawn serial, and a handle resolves only while its
 * serial matches and the object is active, so an old handle does not reach a later spawn.
 */
#include "platform/pool.h"

#include "platform/scene.h"

namespace gf {

GameObject* PoolHandle::get() const {
  GameObject* o = ObjectRef{id}.get();
  return o && o->spawnSerial() == serial && o->activeSelf() ? o : nullptr;
}

PoolHandle Pool::Spawn(const Template& t, glm::vec3 position, GameObject* parent) {
  GameObject* object = nullptr;
  auto& copies = copies_[t.name];
  for (uint32_t id : copies) {
    GameObject* candidate = scene_.Resolve(id);
    // A copy already marked for destruction resolves to null, so it is passed over here.
    if (candidate && !candidate->activeSelf()) {
      object = candidate;
      break;
    }
  }
  if (!object) {
    object = scene_.Instantiate(t, parent);
    copies.push_back(object->id());
    templateOf_[object->id()] = t.name;
  }
  if (object->parent() != parent) object->SetParent(parent, /*keepWorld=*/false);
  object->SetPosition(position);
  object->SetRotation(glm::quat(1, 0, 0, 0));
  // Raised before activation, so a handle taken inside an activation callback already names this
  // spawn.
  ++object->spawnSerial_;
  object->SetActive(true);
  return {object->id(), object->spawnSerial_};
}

void Pool::Despawn(GameObject& object) {
  if (!object.activeSelf()) return;
  ++object.spawnSerial_;
  object.SetActive(false);
}

bool Pool::IsPooled(const GameObject& object) const {
  return templateOf_.contains(object.id());
}

PoolHandle Pool::HandleOf(const GameObject& object) const {
  return {object.id(), object.spawnSerial()};
}

int Pool::CopiesOf(const std::string& templateName) const {
  auto it = copies_.find(templateName);
  return it == copies_.end() ? 0 : static_cast<int>(it->second.size());
}

void Pool::OnDestroyed(GameObject& object) {
  auto it = templateOf_.find(object.id());
  if (it == templateOf_.end()) return;
  std::erase(copies_[it->second], object.id());
  templateOf_.erase(it);
}

}  // namespace gf
