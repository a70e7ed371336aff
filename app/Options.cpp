#include "app/Options.h"

#include <CLI/CLI.hpp>

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  CLI::App app{"Glimmerfort: a 3D arcade shooter", "glimmerfort"};
  Options o;
  uint64_t seed = 0;
  int games = 0;
  double seconds = 0;
  int frames = 0;
  app.add_flag("--headless", o.headless, "no window, no audio device, simulated clock");
  app.add_option("--script", o.script,
                 "read commands from FILE, one JSON object a line ('-': stdin)");
  app.add_option("--data-dir", o.dataDir,
                 "the persistent data directory (the save file lives here)");
  app.add_option("--cloud", o.cloudDir, "where the local games service keeps its data");
  auto* seedOpt = app.add_option("--seed", seed, "seed of every random draw");
  app.add_flag("--bot", o.bot, "with --headless: the built-in player plays");
  auto* gamesOpt = app.add_option("--games", games, "with --bot: stop after N game overs")
                       ->check(CLI::PositiveNumber);
  auto* secondsOpt =
      app.add_option("--seconds", seconds, "with --bot: stop after S seconds of game time")
          ->check(CLI::PositiveNumber);
  app.add_option("--screenshot", o.screenshot, "write the last frame as a PNG file");
  app.add_option("--record", o.record,
                 "write a replay of this run to FILE (its inputs, seed and starting save)");
  app.add_option("--replay", o.replay,
                 "play the replay FILE back and check that the game runs as recorded");
  auto* framesOpt =
      app.add_option("--frames", frames, "run N frames, then quit")->check(CLI::NonNegativeNumber);

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, 0, app.help()};
  } catch (const CLI::ParseError& e) {
    return {std::nullopt, 2, std::string("glimmerfort: ") + e.what()};
  }
  if (*seedOpt) o.seed = seed;
  if (*gamesOpt) o.games = games;
  if (*secondsOpt) o.seconds = seconds;
  if (*framesOpt) o.frames = frames;
  if (o.bot && !o.headless) return {std::nullopt, 2, "glimmerfort: --bot needs --headless"};
  if (o.bot && !o.script.empty())
    return {std::nullopt, 2, "glimmerfort: --bot and --script cannot be used together"};
  if ((o.games || o.seconds) && !o.bot)
    return {std::nullopt, 2, "glimmerfort: --games and --seconds need --bot"};
  if (!o.replay.empty() && (o.bot || !o.script.empty() || o.frames || !o.record.empty()))
    return {std::nullopt, 2,
            "glimmerfort: --replay plays a recorded run and takes no --bot, --script, --frames or "
            "--record"};
  return {o, 0, ""};
}
