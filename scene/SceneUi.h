// Building blocks the scene files share for interface objects, in the UI model's terms:
// reference pixels, y up, offsets from the parent's anchor.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "game/TextCatalogue.h"
#include "platform/ui.h"

namespace gf {
class Scene;
class GameObject;
}  // namespace gf

namespace SceneUi {

gf::GameObject* Object(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                       glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, bool active = true);
gf::GameObject* Label(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                      glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, const std::string& text,
                      int fontSize, gf::TextAlign align = gf::TextAlign::Center);
// The same, showing the catalogue's text of `key`, rewritten at each change of language.
gf::GameObject* Label(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                      glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, TextKey key, int fontSize,
                      gf::TextAlign align = gf::TextAlign::Center);
gf::GameObject* Button(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                       glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, TextKey key,
                       glm::vec4 colour, bool active = true);
// A button with a plain face in `colour` and, unless `text` is empty, a label filling it.
gf::GameObject* Button(gf::Scene& scene, const std::string& name, gf::GameObject* parent,
                       glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, const std::string& text,
                       glm::vec4 colour, bool active = true);
// An object the scene must already hold; a broken scene stops at start-up, naming `owner`.
gf::GameObject* Require(gf::Scene& scene, const char* owner, const char* name);

}  // namespace SceneUi
