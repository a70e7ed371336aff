// The scene's building blocks for objects, cameras and interface objects, in the 720 x 1280
// reference layout written in screen terms (y down), shared by the files that build each screen.
#pragma once

#include <algorithm>

#include <functional>
#include <initializer_list>
#include <string>

#include <glm/glm.hpp>

#include "game/TextCatalogue.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scene/GameScene.h"

namespace SceneBuild {

using gf::GameObject;
using Handler = std::function<void()>;

struct Rect {
  glm::vec2 anchor;  // 0..1 across and down the screen
  glm::vec2 offset;  // pixels from the anchor, y down
  glm::vec2 size;    // pixels
};

class SceneBuilder {
 public:
  explicit SceneBuilder(gf::Scene& scene) : scene_(scene) {}
  gf::Scene& scene() { return scene_; }

  GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    return scene_.CreateObject(name, parent, active);
  }

  GameObject* Panel(const std::string& name, GameObject* parent, Rect r, bool active,
                    glm::vec4 colour = {0.05f, 0.07f, 0.16f, 0.85f}) {
    GameObject* o = UiObject(name, parent, r, active);
    o->AddComponent<gf::UiImage>()->color = colour;
    return o;
  }

  GameObject* Label(const std::string& name, GameObject* parent, Rect r, const std::string& text,
                    int fontSize = 36, bool active = true) {
    GameObject* o = UiObject(name, parent, r, active);
    auto* t = o->AddComponent<gf::UiText>();
    t->text = text;
    t->fontSize = fontSize;
    return o;
  }

  // The same, showing the catalogue's text of `key` in the current language, and again in each
  // language chosen later.
  GameObject* Label(const std::string& name, GameObject* parent, Rect r, TextKey key,
                    int fontSize = 36, bool active = true) {
    GameObject* o = Label(name, parent, r, Tr(key), fontSize, active);
    o->AddComponent<LocalizedText>(key);
    return o;
  }

  GameObject* Button(const std::string& name, GameObject* parent, Rect r, TextKey key,
                     std::initializer_list<Handler> handlers, bool active = true) {
    GameObject* o = Button(name, parent, r, Tr(key), handlers, active);
    o->children().back()->AddComponent<LocalizedText>(key);
    return o;
  }

  GameObject* Button(const std::string& name, GameObject* parent, Rect r, const std::string& text,
                     std::initializer_list<Handler> handlers, bool active = true) {
    GameObject* o = UiObject(name, parent, r, active);
    o->AddComponent<gf::UiImage>()->color = {0.16f, 0.45f, 0.95f, 1.0f};
    auto* button = o->AddComponent<gf::UiButton>();
    for (const Handler& h : handlers) button->AddListener(h);
    if (!text.empty()) Label(name + "Label", o, {{0.5f, 0.5f}, {0, 0}, r.size}, text, 34);
    return o;
  }

  // A lone switch that flips on each tap, with its label on it.
  GameObject* ToggleControl(const std::string& name, GameObject* parent, Rect r, TextKey key) {
    GameObject* o = UiObject(name, parent, r, true);
    o->AddComponent<gf::UiImage>()->color = {0.22f, 0.26f, 0.42f, 1.0f};
    o->AddComponent<gf::UiToggle>();
    // Between the switch's left edge and the knob in its top right corner, with clear space
    // from both; as large as the buttons' labels beside it. The window draws the knob with a
    // radius of 0.16 of the switch's shorter side, its centre 1.4 radii in from the edges.
    const float knobRadius = std::min(r.size.x, r.size.y) * 0.16f;
    const float knobLeft = r.size.x * 0.5f - 2.4f * knobRadius;
    const float left = -r.size.x * 0.5f + 8, right = knobLeft - 6;
    Label(name + "Label", o, {{0.5f, 0.5f}, {(left + right) * 0.5f, 0}, {right - left, r.size.y}},
          key, 28);
    return o;
  }

  GameObject* Camera(const std::string& name, const SceneValues::CameraPose& pose,
                     bool rendering = false) {
    GameObject* o = Object(name);
    o->SetPosition(pose.position);
    o->SetEulerAngles(pose.euler);
    auto* camera = o->AddComponent<gf::CameraComponent>();
    camera->fieldOfView = pose.fov;
    camera->rendering = rendering;
    return o;
  }

 private:
  GameObject* UiObject(const std::string& name, GameObject* parent, Rect r, bool active) {
    GameObject* o = Object(name, parent, active);
    // The layout here is written in screen terms (y down); the UI model measures y up.
    o->AddComponent<gf::UiRect>(glm::vec2(r.anchor.x, 1 - r.anchor.y),
                                glm::vec2(r.offset.x, -r.offset.y), r.size);
    return o;
  }

  gf::Scene& scene_;
};

inline constexpr glm::vec2 kTop{0.5f, 0.0f};
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kBottom{0.5f, 1.0f};
inline constexpr glm::vec2 kTopLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 0.0f};
inline constexpr glm::vec2 kFull{720, 1280};

}  // namespace SceneBuild
