/*
 * Builds one JSON snapshot of the running game and writes single controller values by name.
 * DumpState fills its sections from small builders that read the scene, the singletons and the
 * global settings, and the ordered JSON type keeps them in the order they are assigned. GameJson
 * and SetGameValue go through the same table of member pointers, so a value that is reported can
 * be set under the same name. Building a snapshot is not a pure read: the sound and log sections
 * empty their queues.
 */
#include "app/GameState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ServicesState.h"
#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/TextCatalogue.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/look/book.h"
#include "platform/pool.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "shooting/Tracing.h"
#include "stage/CubeBase.h"
#include "stage/TimeStopAndBombCubes.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The controller's reported values, in the order of its list.
using GameValue = std::variant<bool GameManager::*, float GameManager::*, glm::vec3 GameManager::*>;
// The variant holds a pointer to a member, not a value, so one table serves whichever GameManager
// it is applied to.
struct NamedValue {
  const char* name;
  GameValue member;
};
const std::vector<NamedValue>& GameValues() {
  // Each entry's text and its member pointer come from the same macro argument, so they cannot
  // drift apart. A state added to GAME_MANAGER_STATE appears here by itself, but its type must be
  // bool, float or glm::vec3 or the table does not compile.
  static const std::vector<NamedValue> values = {
#define X(type, name, initial, atStart) {#name, &GameManager::name},
      GAME_MANAGER_STATE(X)
#undef X
  };
  return values;
}

// Floats pass through here rather than being widened directly: 0.1f as a double is about
// 0.10000000149, and the dump would show those digits.
double Num(float f) {
  return gf::ShortestFloat(f);
}
ordered_json Vec(glm::vec3 v) {
  return ordered_json::array({Num(v.x), Num(v.y), Num(v.z)});
}

ordered_json GameJson(const GameManager& game) {
  ordered_json out = ordered_json::object();
  for (const NamedValue& v : GameValues()) {
    std::visit(
        [&](auto member) {
          const auto& value = game.*member;
          // The decay matters: value is a reference to const, which is_same would match with
          // neither type, so floats would fall through to the last branch and miss Num.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, glm::vec3>)
            out[v.name] = Vec(value);
          else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
            out[v.name] = Num(value);
          else
            out[v.name] = value;
        },
        v.member);
  }
  return out;
}

// An object resting in the pool is left out, and so is one without a name, since names are the
// keys and entries of the sections built on this.
bool IsReported(const gf::GameObject& o, gf::Scene& scene) {
  return o.activeInHierarchy() && !o.name.empty() && !scene.pool().IsPooled(o);
}

ordered_json VisibleJson(gf::Scene& scene) {
  std::vector<std::string> names;
  scene.ForEachObject([&](const gf::GameObject& o) {
    if (IsReported(o, scene)) names.push_back(o.name);
  });
  std::sort(names.begin(), names.end());
  // unique drops only neighbouring repeats, hence the sort first: Wall, Ball, Wall becomes Ball,
  // Wall, Wall and then Ball, Wall.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

ordered_json UiJson(gf::Scene& scene, const ScreenRectOf& screenRectOf) {
  ordered_json out = ordered_json::object();
  scene.ForEachObject([&](gf::GameObject& o) {
    // The first control met under a name keeps the entry. An object that turns out below to be no
    // control does not use up its name, because the entry is stored only at the end.
    if (!IsReported(o, scene) || out.contains(o.name)) return;
    const auto* button = o.GetComponent<gf::UiButton>();
    const auto* toggle = o.GetComponent<gf::UiToggle>();
    const auto* text = o.GetComponent<gf::UiText>();
    const auto* image = o.GetComponent<gf::UiImage>();
    // An image counts as a control by itself only when it has a sprite.
    if (!button && !toggle && !text && !(image && !image->sprite.empty())) return;
    ordered_json entry = ordered_json::object();
    // A toggle or image for which TextOf finds a text gets no "text" entry unless it also has a
    // UiText or a button.
    if (const std::string* t = gf::TextOf(o); t && (text || button)) entry["text"] = *t;
    if (image && !image->sprite.empty()) entry["sprite"] = image->sprite;
    if (button) {
      if (const auto* rect = o.GetComponent<gf::UiRect>())
        entry["size"] = {Num(rect->size.x), Num(rect->size.y)};
      entry["handlers"] = button->handlerCount();
    }
    if (toggle) entry["isOn"] = toggle->isOn();
    // The callback is optional, and calling an empty std::function would throw. Without it, or for
    // a control it does not place, "screen" is absent.
    if (screenRectOf)
      if (const auto r = screenRectOf(o))
        entry["screen"] = {Num(r->at(0)), Num(r->at(1)), Num(r->at(2)), Num(r->at(3))};
    out[o.name] = entry;
  });
  return out;
}

ordered_json CameraJson(gf::Scene& scene) {
  const gf::GameObject* camera = scene.FindWithTag("MainCamera");
  // A null pointer becomes JSON null, so the key stays in the dump even without a camera.
  if (!camera) return nullptr;
  const glm::quat r = camera->rotation();
  const auto* c = camera->GetComponent<gf::CameraComponent>();
  return {{"pos", Vec(camera->position())},
          {"rot", {Num(r.x), Num(r.y), Num(r.z), Num(r.w)}},
          {"fov", c ? Num(c->fieldOfView) : 0.0}};
}

ordered_json SoundsJson(gf::Scene& scene) {
  // Made an array up front, so that a dump with no new sounds shows [] and not null.
  ordered_json out = ordered_json::array();
  for (const auto& s : scene.audio().TakeStarted())
    out.push_back({{"source", s.role}, {"clip", s.clip}});
  return out;
}

ordered_json LogJson() {
  ordered_json out = ordered_json::array();
  for (const auto& line : gf::Log::TakeCaptured())
    out.push_back({{"level", gf::LevelName(line.level)}, {"text", line.text}});
  return out;
}

constexpr std::array<const char*, 12> kCountedTags = {
    "Cube",  "KingMobCube",   "TimeStopCube",  "BombCube",
    "Ball",  "HeadShotBall",  "DiagonalBall",  "ParticleBall",
    "Laser", "GuidedMissile", "ProtectorBall", "Barrier"};
constexpr std::array<const char*, 4> kCubeTags = {"Cube", "KingMobCube", "TimeStopCube",
                                                  "BombCube"};

ordered_json ObjectsJson(gf::Scene& scene) {
  ordered_json out = ordered_json::object();
  for (const char* tag : kCountedTags) out[tag] = scene.FindAllWithTag(tag).size();
  return out;
}

// Cubes come out grouped by tag in the order of kCubeTags, not by their place on the field.
ordered_json CubesJson(gf::Scene& scene) {
  ordered_json out = ordered_json::array();
  for (const char* tag : kCubeTags)
    for (const gf::GameObject* o : scene.FindAllWithTag(tag)) {
      ordered_json cube = {{"tag", tag}};
      const gf::TextMesh* label = nullptr;
      // Ordinary and special cubes keep hp and label in two separate base classes, so both are
      // tried. A cube with neither has no "hp", and its label is looked for among its children.
      if (const auto* behaviour = o->GetComponent<CubeBase>()) {
        cube["hp"] = behaviour->hp;
        label = behaviour->Label();
      } else if (const auto* special = o->GetComponent<SpecialCubeBase>()) {
        cube["hp"] = special->hp;
        label = special->Label();
      }
      if (!label) label = o->GetComponentInChildren<gf::TextMesh>();
      cube["label"] = label ? label->text : "";
      cube["pos"] = Vec(o->position());
      out.push_back(cube);
    }
  return out;
}

constexpr std::array<const char*, 3> kWeaponTags = {"ProtectorBall", "Laser", "GuidedMissile"};

ordered_json WeaponsJson(gf::Scene& scene) {
  ordered_json out = ordered_json::object();
  for (const char* tag : kWeaponTags) {
    ordered_json positions = ordered_json::array();
    for (const gf::GameObject* o : scene.FindAllWithTag(tag))
      positions.push_back(Vec(o->position()));
    out[tag] = positions;
  }
  return out;
}

ordered_json SegmentJson(const gf::LineRenderer* line) {
  ordered_json points = ordered_json::array();
  // At most the line's first two points are reported: three positions give points 0 and 1, and a
  // null line gives an empty array.
  if (line)
    for (int i = 0; i < std::min(line->positionCount(), 2); ++i)
      points.push_back(Vec(line->positions[i]));
  return points;
}

ordered_json AimJson(const GameManager& game) {
  const Tracing* aim = game.tracing;
  if (!aim) return nullptr;
  return {{"on", aim->isTracingOn},
          {"line1", SegmentJson(aim->laserLineRenderer)},
          {"line2", SegmentJson(aim->laserLineRenderer2)},
          {"angle", Num(aim->angle)}};
}

}  // namespace

ordered_json DumpState(gf::Engine& engine, const ScreenRectOf& screenRectOf) {
  gf::Scene& scene = engine.scene();
  const gf::Clock& clock = scene.clock();
  ordered_json state;
  state["frame"] = clock.frameCount;
  state["realTime"] = clock.realTime;
  state["gameTime"] = clock.gameTime;
  state["timeScale"] = Num(clock.timeScale);
  state["record"] = GameDataToJsonValue(DataManager::Instance().gameData());
  state["game"] = GameJson(GameManager::Instance());
  state["objects"] = ObjectsJson(scene);
  state["cubes"] = CubesJson(scene);
  state["visible"] = VisibleJson(scene);
  state["ui"] = UiJson(scene, screenRectOf);
  state["camera"] = CameraJson(scene);
  state["aim"] = AimJson(GameManager::Instance());
  state["weapons"] = WeaponsJson(scene);
  state["sounds"] = SoundsJson(scene);
  state["audioPaused"] = scene.audio().paused();
  state["services"] = ServicesJson(scene);
  // Taken after the sections above, so that a captured line logged while they are built lands in
  // this dump and not in the next.
  state["log"] = LogJson();
  state["settings"] = {{"reducedMotion", CameraController::Instance().reducedMotion},
                       {"language", LanguageCode(CurrentLanguage())},
                       {"textScale", Num(gf::UiTextScale())},
                       {"colourSafe", gf::look::CurrentComfort().colourSafe}};
  return state;
}

// The error pointer must not be null, as each refusal writes through it. A refused value leaves
// the game unchanged.
bool SetGameValue(GameManager& game, std::string_view name, const json& value, std::string* error) {
  auto it = std::find_if(GameValues().begin(), GameValues().end(),
                         [&](const NamedValue& v) { return name == v.name; });
  if (it == GameValues().end()) {
    *error = "unknown game value \"" + std::string(name) + "\"";
    return false;
  }
  // Within float range too: a double past it would turn into infinity on the way in.
  auto finite = [](const json& v) {
    // The float is scratch: only whether the read succeeds counts, and the caller words its own
    // message.
    float f = 0;
    return gf::ReadJsonValue(v, f, nullptr);
  };
  return std::visit(
      [&](auto member) {
        auto& target = game.*member;
        using T = std::decay_t<decltype(target)>;
        if constexpr (std::is_same_v<T, bool>) {
          // Numbers are not taken as flags, so 1 is refused. The comma expression stores the
          // message and then yields false as the result.
          if (!value.is_boolean())
            return *error = std::string(name) + " takes true or false", false;
          target = value.get<bool>();
        } else if constexpr (std::is_same_v<T, float>) {
          if (!finite(value)) return *error = std::string(name) + " takes a number", false;
          target = value.get<float>();
        } else {
          // The size is tested before indexing, since reading past the end of a const JSON array
          // is undefined. All three numbers are checked before the target is written, so [1, 2,
          // "x"] changes no component.
          if (!value.is_array() || value.size() != 3 || !finite(value[0]) || !finite(value[1]) ||
              !finite(value[2]))
            return *error = std::string(name) + " takes [x, y, z]", false;
          target = glm::vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
        }
        return true;
      },
      it->member);
}
