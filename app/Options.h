// The command line of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  std::string script;  // "-" reads standard input
  std::string dataDir;
  std::string cloudDir;
  std::vector<std::string> gamesFaults;  // signin, open, read, commit: fail from the start
  std::optional<uint64_t> seed;
  bool bot = false;
  std::optional<int> games;
  std::optional<double> seconds;
  std::string screenshot;
  std::optional<int> frames;
  std::optional<int> benchFrames;  // in a window, after the script: time this many frames
  bool fps = false;    // the frame-time readout from the start (F3 in the window switches it)
  std::string record;  // write a replay file of this run
  std::string replay;  // play a replay file back instead of playing
  bool reducedMotion = false;            // for this run, whatever the settings file says
  bool colourSafe = false;               // likewise
  bool fullscreen = false;               // the window fills the screen, for this run
  std::string botStrategy = "built-in";  // with --bot: how it plays (kBotStrategyNames)
  std::string botEvents;                 // with --bot: write its events, one JSON line each
  std::string language;                  // "en" or "ko" for this run; empty: the settings file's
  std::optional<float> textScale;        // 1 to 1.5 for this run; none: the settings file's
};

struct ParsedOptions {
  std::optional<Options> options;  // absent: stop with `exitCode`
  int exitCode = 0;
  std::string message;  // what to print (help on stdout, errors on stderr)
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
