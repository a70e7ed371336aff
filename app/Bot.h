// The built-in player: plays whole games through the game's own controls and input, and prints
// one progress line per wave and a summary per game.
#pragma once

#include <iosfwd>
#include <optional>

class ScenarioRunner;
namespace gf {
class Engine;
}

struct BotLimits {
  std::optional<int> games;       // stop after this many game overs
  std::optional<double> seconds;  // or after this much game time, whichever comes first
};

// Plays until a limit is reached (or the app quits), then quits as the app would.
void RunBot(gf::Engine& engine, ScenarioRunner& runner, const BotLimits& limits, std::ostream& out);
