/*
 * Creates interface objects in layers: Label and Button start from Object and add their components
 * to it. The overloads that take a TextKey build the plain text version first and then attach a
 * LocalizedText, so a change to the plain version reaches both. Positions go to UiRect unchanged,
 * with y up, unlike SceneBuilder, which flips them.
 */
#include "scene/SceneUi.h"

#include "game/SceneObjects.h"
#include "platform/scene.h"

namespace SceneUi {

gf::GameObject* Object(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                       glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, bool active) {
  gf::GameObject* o = scene.CreateObject(name, parent, active);
  o->AddComponent<gf::UiRect>(anchor, offset, size);
  return o;
}

gf::GameObject* Label(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                      glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, const std::string& text,
                      int fontSize, gf::TextAlign align) {
  gf::GameObject* o = Object(scene, name, parent, anchor, offset, size);
  o->AddComponent<gf::UiText>(text, fontSize)->alignment = align;
  return o;
}

// Attaches no listener, so the caller must add one to the UiButton before a tap does anything.
gf::GameObject* Button(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                       glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, const std::string& text,
                       glm::vec4 colour, bool active) {
  gf::GameObject* o = Object(scene, name, parent, anchor, offset, size, active);
  o->AddComponent<gf::UiImage>()->color = colour;
  o->AddComponent<gf::UiButton>();
  if (!text.empty()) Label(scene, name + "Label", o, {0.5f, 0.5f}, {0, 0}, size, text, 30);
  return o;
}

gf::GameObject* Label(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                      glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, TextKey key, int fontSize,
                      gf::TextAlign align) {
  gf::GameObject* o = Label(scene, name, parent, anchor, offset, size, Tr(key), fontSize, align);
  o->AddComponent<LocalizedText>(key);
  return o;
}

gf::GameObject* Button(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                       glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, TextKey key,
                       glm::vec4 colour, bool active) {
  gf::GameObject* o = Button(scene, name, parent, anchor, offset, size, Tr(key), colour, active);
  // The label is the only child the plain overload adds, so the last child is the label. This
  // needs the key's text to be non-empty, and a further child added after the label there would
  // receive the LocalizedText instead.
  o->children().back()->AddComponent<LocalizedText>(key);
  return o;
}

// The lookup is checked before returning, so callers use the result without a null test of their
// own.
gf::GameObject* Require(gf::Scene& scene, const char* owner, const char* name) {
  gf::GameObject* o = scene.FindAny(name);
  if (!o) FailConfiguration(owner, name);
  return o;
}

}  // namespace SceneUi
