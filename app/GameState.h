// The game as the scenario runner reports it, and the values a script may set.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace gf {
class Engine;
class GameObject;
}  // namespace gf
class GameManager;

// Where a window or a page draws a control: its rectangle [x, y, w, h] in window (CSS) pixels
// from the top left; nothing for a control it does not place.
using ScreenRectOf = std::function<std::optional<std::array<float, 4>>(const gf::GameObject&)>;

// The `state` object: clock, record, controller, visible objects, interface, camera, sounds, log.
// Sounds and log lines are reported once: each dump takes those gathered since the previous one.
nlohmann::ordered_json DumpState(gf::Engine& engine, const ScreenRectOf& screenRectOf = nullptr);

// Sets one flag or value of the game controller by its name; false with a message otherwise.
bool SetGameValue(GameManager& game, std::string_view name, const nlohmann::json& value,
                  std::string* error);
