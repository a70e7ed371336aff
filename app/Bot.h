// The built-in player: plays whole games through the game's own controls and input, and prints
// one progress line per wave and a summary per game.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

class ScenarioRunner;
namespace gf {
class Engine;
}

struct BotLimits {
  std::optional<int> games;       // stop after this many game overs
  std::optional<double> seconds;  // or after this much game time, whichever comes first
};

// How the bot plays: the built-in player aims at the cube nearest the wall and picks skills by a
// fixed preference; the others change one of the two to show what it is worth.
enum class BotStrategy {
  BuiltIn,       // aims at the nearest cube, picks by preference
  RandomAim,     // aims anywhere (a new direction every half second), picks by preference
  RandomSkills,  // aims at the nearest cube, picks a card at random
  Still,         // never touches the field: only presses buttons and picks by preference
};
inline constexpr std::string_view kBotStrategyNames[] = {"built-in", "random-aim", "random-skills",
                                                         "still"};
std::optional<BotStrategy> BotStrategyNamed(std::string_view name);

struct BotChoices {
  BotStrategy strategy = BotStrategy::BuiltIn;
  uint64_t seed = 0;               // the bot's own draws, apart from the game's
  std::ostream* events = nullptr;  // one JSON line per wave, boss, skill choice and game end
};

// Plays until a limit is reached (or the app quits), then quits as the app would.
void RunBot(gf::Engine& engine, ScenarioRunner& runner, const BotLimits& limits, std::ostream& out,
            const BotChoices& choices = {});
