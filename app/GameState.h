// The game as the scenario runner reports it, and the values a script may set.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace gf {
class Engine;
}
class GameManager;

// The `state` object: clock, record, controller, visible objects, interface, camera, sounds, log.
// Sounds and log lines are reported once: each dump takes those gathered since the previous one.
nlohmann::ordered_json DumpState(gf::Engine& engine);

// Sets one flag or value of the game controller by its name; false with a message otherwise.
bool SetGameValue(GameManager& game, std::string_view name, const nlohmann::json& value,
                  std::string* error);
