/*
 * Turns the argument list into a filled Options, or into the reason to stop with an exit code.
 * ParseOptions declares the options to CLI11; the checks built by NumberWhere look at a number's
 * text before CLI11 converts it. After the parse, the values given are copied into the optionals
 * of Options, and combinations that cannot work together are refused. Nothing is printed here and
 * the process goes on: help and version come back as text with code 0, a refusal as text with code
 * 2.
 */
#include "app/Options.h"

#include "app/Bot.h"
#include "platform/ui.h"

#include "app/Version.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The whole text read as a number of type T, or nothing: no sign that T cannot hold, no hex, no
// spaces, no "nan" or "inf" passing for a number.
template <typename T>
std::optional<T> WholeNumber(const std::string& text) {
  T value{};
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  // from_chars stops at the first character it cannot use: "12x" as an int gives 12 with `end` on
  // the x, so only the comparison with `last` refuses it. Empty text fails with an error code.
  if (ec != std::errc() || end != last) return std::nullopt;
  // For floating types from_chars reads "inf" and "nan" without an error, so they have to be
  // turned away here.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// True for a number too large for T (not one too small, nor one too close to zero for a double).
template <typename T>
bool TooLarge(const std::string& text) {
  T value{};
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  // Out of range is reported only for text that has the form of a number. As an int, "99999999999"
  // gets past this test, while "99999999999x" leaves `end` before `last` and is merely not a
  // number.
  if (ec != std::errc::result_out_of_range || end != last || text.starts_with('-')) return false;
  // A floating type is out of range at both ends. strtod gives infinity for "1e999" and zero or
  // nearly zero for "1e-999", so comparing with 1 tells them apart.
  if constexpr (std::is_floating_point_v<T>) return std::strtod(text.c_str(), nullptr) > 1;
  return true;
}

// Checks the option's text before CLI11 converts it, so that every refusal reads the same way
// and says what would have been accepted.
template <typename T, typename Accept>
CLI::Validator NumberWhere(Accept accept, const std::string& what) {
  // CLI11 takes an empty string as acceptance and any other as the error text. The lambda holds
  // copies of `accept` and `what`, because it runs during the parse, long after this call has
  // returned. The second `what` is the validator's description.
  return CLI::Validator(
      [accept, what](std::string& text) -> std::string {
        // The text comes by reference and a validator may rewrite it; this one leaves it as typed,
        // so CLI11 converts the same characters that were checked.
        const std::optional<T> value = WholeNumber<T>(text);
        if (value && accept(*value)) return {};
        // Asked only once the value is refused. For --games, "0" is an int that `accept` turns
        // down and reads "is not a whole number of games from 1"; "3000000000" does not fit an int
        // and reads "is too large for" the same words.
        if (TooLarge<T>(text)) return "\"" + text + "\" is too large for " + what;
        return "\"" + text + "\" is not " + what;
      },
      what);
}

// What --help tells beyond the options: the keys, the files the game keeps, what it reads from
// the environment.
constexpr const char* kHelpFooter = R"(Keys in the window:
  mouse or finger drag   aim (the joystick comes to where the drag began)
  Left/Right, A/D        turn the aim; Up or W: straight ahead
  Escape                 pause and resume
  F3                     show or hide the frame-time readout
  F11, Alt+Enter         fullscreen or back to a window
  game controller        left stick aims; the direction buttons move the ring between
                         the controls, A presses, B goes back, Start pauses

Files (each inside --data-dir DIR instead when it is given):
  $XDG_DATA_HOME/glimmerfort/m_Glimmerfort_data.json   the save file
  $XDG_DATA_HOME/glimmerfort/last-game.jsonl           the last game, for --replay
  $XDG_DATA_HOME/glimmerfort/cloud/                    the local games service (--cloud DIR)
  $XDG_CONFIG_HOME/glimmerfort/m_Glimmerfort_settings.json   the settings
  $XDG_CACHE_HOME/glimmerfort/driver-cache.bin         compiled shaders (safe to delete)
  $XDG_STATE_HOME/glimmerfort/glimmerfort.log          the log of the last runs, for bug reports
  Unset, the XDG folders are ~/.local/share, ~/.config, ~/.cache and ~/.local/state.

Environment:
  XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_STATE_HOME, HOME   where the files go
  DISPLAY, WAYLAND_DISPLAY            the display the window opens on
  GLIMMERFORT_STARTUP_TRACE           when set (not 0): print where the start-up time goes
  GLIMMERFORT_ADS_GAME_ID, GLIMMERFORT_ADS_INIT_GAME_ID   the advertisement stand-in's game ids

Exit status: 0 done, 1 a replay that no longer matches or a failed screenshot, 2 bad usage.)";

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  CLI::App app{"Glimmerfort: a 3D arcade shooter", "glimmerfort"};
  app.set_version_flag("--version", std::string("glimmerfort ") + GameVersion(),
                       "print the name and version, then quit");
  app.footer(kHelpFooter);
  // CLI11 keeps references to these fields and to the locals below and writes through them during
  // the parse, so they must live until it is over. An option not given leaves its default in
  // place.
  Options o;
  // Plain variables receive the numbers first. Whether one was given is asked of the option itself
  // later, since a value such as seed 0 is also a valid choice.
  uint64_t seed = 0;
  int games = 0;
  double seconds = 0;
  int frames = 0;
  int benchFrames = 0;
  app.add_flag("--headless", o.headless, "no window, no audio device, simulated clock");
  app.add_option("--script", o.script,
                 "read commands from FILE, one JSON object a line ('-': stdin)")
      ->type_name("FILE");
  app.add_option("--data-dir", o.dataDir,
                 "the persistent data directory: every file the game keeps goes into DIR")
      ->type_name("DIR");
  app.add_option("--cloud", o.cloudDir, "where the local games service keeps its data")
      ->type_name("DIR");
  // A vector option would otherwise take several values in a row. With extra arguments off, each
  // --games-fault takes exactly one name, and the option is repeated for more.
  app.add_option("--games-fault", o.gamesFaults,
                 "make a games service request fail from the start (repeatable)")
      ->check(CLI::IsMember({"signin", "open", "read", "commit"}))
      ->allow_extra_args(false)
      ->type_name("NAME");
  // Every value passes `accept`: the type sets the range. "-1" is refused earlier, as from_chars
  // knows no minus sign for an unsigned type.
  auto* seedOpt = app.add_option("--seed", seed, "seed of every random draw")
                      ->check(NumberWhere<uint64_t>([](uint64_t) { return true; },
                                                    "a whole number from 0 to 2^64-1"))
                      ->type_name("N");
  app.add_flag("--bot", o.bot, "with --headless: the built-in player plays");
  // The accepted names come from the table itself. The headless run looks the strategy up and uses
  // the result without testing it, so a name outside the table must not get past this point.
  app.add_option("--bot-strategy", o.botStrategy,
                 "with --bot: how it plays: built-in, random-aim, random-skills or still")
      ->check(CLI::IsMember(
          std::vector<std::string>(std::begin(kBotStrategyNames), std::end(kBotStrategyNames))))
      ->type_name("NAME");
  app.add_option("--bot-events", o.botEvents,
                 "with --bot: write each wave, boss, skill choice and game end to FILE as JSON")
      ->type_name("FILE");
  auto* gamesOpt =
      app.add_option("--games", games, "with --bot: stop after N game overs")
          ->check(NumberWhere<int>([](int n) { return n >= 1; }, "a whole number of games from 1"))
          ->type_name("N");
  auto* secondsOpt =
      app.add_option("--seconds", seconds, "with --bot: stop after S seconds of game time")
          ->check(NumberWhere<double>([](double s) { return s > 0; },
                                      "a positive, finite number of seconds"))
          ->type_name("S");
  app.add_option("--screenshot", o.screenshot, "write the last frame as the PNG file FILE")
      ->type_name("FILE");
  app.add_flag("--fps", o.fps, "show the frame-time readout (F3 in the window switches it)");
  app.add_option("--record", o.record,
                 "write a replay of this run to FILE (its inputs, seed and starting save)")
      ->type_name("FILE");
  app.add_option("--replay", o.replay,
                 "play the replay FILE back and check that the game runs as recorded")
      ->type_name("FILE");
  app.add_flag("--fullscreen", o.fullscreen,
               "the window fills the screen (F11 or Alt+Enter switch it and keep the choice)");
  app.add_flag("--reduced-motion", o.reducedMotion,
               "no camera shakes, warp streaks, turning sky, bobbing arrows, blinking labels or "
               "bomb flashes");
  app.add_flag("--colour-safe", o.colourSafe,
               "colours and marks that stay apart for colour-blind eyes, for this run");
  app.add_option("--language", o.language,
                 "show every text in this language for this run: en (English) or ko (Korean)")
      ->check(CLI::IsMember({"en", "ko"}))
      ->type_name("LANG");
  float textScale = 1;
  // The limits come from the ui constants, but the help and the refusal spell out 1 and 1.5, so
  // the texts must follow when the constants change.
  auto* textScaleOpt =
      app.add_option("--text-scale", textScale,
                     "draw every interface text this much larger for this run, from 1 to 1.5")
          ->check(NumberWhere<float>(
              [](float s) { return s >= gf::kMinUiTextScale && s <= gf::kMaxUiTextScale; },
              "a number from 1 to 1.5"))
          ->type_name("S");
  // Zero is accepted here, unlike for --games and --bench-frames: a headless run with --frames 0
  // runs no frame and finishes.
  auto* framesOpt =
      app.add_option("--frames", frames, "run N frames, then quit")
          ->check(NumberWhere<int>([](int n) { return n >= 0; }, "a whole number of frames from 0"))
          ->type_name("N");
  auto* benchOpt =
      app.add_option("--bench-frames", benchFrames,
                     "in a window, after the script has set the scene up: draw N frames, timing "
                     "each, and print the median and 99th-percentile frame times")
          ->check(NumberWhere<int>([](int n) { return n >= 1; }, "a whole number of frames from 1"))
          ->type_name("N");

  // CLI11 takes arguments from the back of the vector it is given, so the list has to be handed
  // over in reverse.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help and version requests are thrown as kinds of ParseError, so their handlers must stand
    // before the general one, or --help would end with code 2.
    return {std::nullopt, 0, app.help()};
  } catch (const CLI::CallForVersion& e) {
    return {std::nullopt, 0, e.what()};
  } catch (const CLI::ParseError& e) {
    return {std::nullopt, 2, std::string("glimmerfort: ") + e.what()};
  }
  // An option converts to true when it was on the command line. "--seed 0" therefore sets the seed
  // to 0, while no --seed leaves it empty and the program takes one from the clock.
  if (*seedOpt) o.seed = seed;
  if (*gamesOpt) o.games = games;
  if (*secondsOpt) o.seconds = seconds;
  if (*framesOpt) o.frames = frames;
  if (*benchOpt) o.benchFrames = benchFrames;
  if (*textScaleOpt) o.textScale = textScale;
  // From here on each option is valid by itself and only combinations are judged. The first rule
  // broken is the one reported.
  if (o.bot && !o.headless) return {std::nullopt, 2, "glimmerfort: --bot needs --headless"};
  if (!o.screenshot.empty() && o.headless)
    return {std::nullopt, 2, "glimmerfort: --screenshot needs a window; --headless draws nothing"};
  if (o.bot && !o.script.empty())
    return {std::nullopt, 2, "glimmerfort: --bot and --script cannot be used together"};
  // The strategy has a default instead of an optional, so it counts as given when it differs from
  // "built-in".
  if ((o.games || o.seconds || !o.botEvents.empty() || o.botStrategy != "built-in") && !o.bot)
    return {std::nullopt, 2,
            "glimmerfort: --games, --seconds, --bot-strategy and --bot-events need --bot"};
  // The script must be a named file: "-" would read standard input.
  if (o.benchFrames && (o.headless || o.script.empty() || o.script == "-"))
    return {std::nullopt, 2, "glimmerfort: --bench-frames needs a window and --script FILE"};
  // --headless and --data-dir stay allowed: the first plays back without a window, the second is
  // where a bare file name is also looked for.
  if (!o.replay.empty() && (o.bot || !o.script.empty() || o.frames || !o.record.empty()))
    return {std::nullopt, 2,
            "glimmerfort: --replay plays a recorded run and takes no --bot, --script, --frames or "
            "--record"};
  return {o, 0, ""};
}
