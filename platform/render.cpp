/*
 * Stores and reads the look of scene objects: material properties, line points, particle bursts,
 * animation flags and text. The setters change plain data and draw nothing. Reading a name that
 * was never set, or a line point out of range, gives a zero or false value instead of failing.
 */
#include "platform/render.h"

#include <string>

#include "platform/log.h"

namespace gf {

void Material::SetFloat(std::string_view property, float value) {
  floats_.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  const auto found = floats_.find(property);
  return found == floats_.end() ? 0.0f : found->second;
}

void Material::SetInt(std::string_view property, int value) {
  ints_.insert_or_assign(std::string(property), value);
}

int Material::GetInt(std::string_view property) const {
  const auto found = ints_.find(property);
  return found == ints_.end() ? 0 : found->second;
}

// Tells a property set to 0 from one never set, which the getters cannot.
bool Material::HasProperty(std::string_view property) const {
  return floats_.find(property) != floats_.end() || ints_.find(property) != ints_.end();
}

// A use count above 1 means another holder would see the change, so the material is cloned first;
// a sole owner keeps its own. A reference returned earlier may name the former material once a new
// sharer has appeared.
Material& MeshRenderer::OwnMaterial() {
  if (!material) {
    material = std::make_shared<Material>();
  } else if (material.use_count() > 1) {
    material = std::make_shared<Material>(*material);
  }
  return *material;
}

void LineRenderer::SetPositionCount(int count) {
  positions.resize(count > 0 ? static_cast<size_t>(count) : 0, glm::vec3(0));
}

void LineRenderer::SetPosition(int index, glm::vec3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Warning("line '" + gameObject().name + "': point " + std::to_string(index) +
                 " is outside its " + std::to_string(positionCount()) + " points");
    return;
  }
  positions[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0);
  return positions[static_cast<size_t>(index)];
}

void ParticleEffect::Play() {
  playing_ = true;
  // The end is a fixed game time: a burst played at 2.0 with a lifetime of 0.6 ends at 2.6, even
  // if lifetime changes meanwhile.
  endsAt_ = gameObject().scene().clock().gameTime + lifetime;
  ++playCount_;
}

bool ParticleEffect::isPlaying() const {
  if (!playing_ || !gameObject().activeInHierarchy()) return false;
  return gameObject().scene().clock().gameTime < endsAt_;
}

void Animator::SetBool(std::string_view parameter, bool value) {
  bools_.insert_or_assign(std::string(parameter), value);
}

bool Animator::GetBool(std::string_view parameter) const {
  const auto found = bools_.find(parameter);
  return found != bools_.end() && found->second;
}

void TextMesh::ShowNumber(int count) {
  text = std::to_string(count);
  number = count;
}

void TextMesh::Clear() {
  text.clear();
  number = 0;
}

Sky::Sky() : material(std::make_shared<Material>("Sky")) {
  material->SetFloat(kRotation, 0);
}

}  // namespace gf
