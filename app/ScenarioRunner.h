// The scenario runner: drives the game from JSON command lines, one answer line per command.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/GameState.h"

namespace gf {
class Engine;
}

class ScenarioRunner {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  explicit ScenarioRunner(gf::Engine& engine) : engine_(engine) {}

  // Runs one command line; returns its answer (one JSON object, no line break), or an empty
  // string for an empty line.
  std::string Execute(const std::string& line);
  // Runs every line of `in`, writing the answers to `out`, until the input ends or the app quits;
  // then quits as the app would (the record is written).
  void Run(std::istream& in, std::ostream& out);
  // Runs the script named `script` ("-": `stdinStream`); returns the exit status (2 when the
  // file cannot be read, with a line on `err`).
  int RunScript(const std::string& script, std::istream& stdinStream, std::ostream& out,
                std::ostream& err);
  // Whether commands can be read from `script` ("-" always can); the reason in `why` if not.
  static bool ScriptReadable(const std::string& script, std::string* why);
  // Runs one frame of the simulated clock.
  void RunFrame();
  bool stopped() const { return stopped_; }
  // In a window: draws each frame after it runs, and writes screenshots (false with a reason).
  void SetAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }
  void SetScreenshot(std::function<bool(const std::string& file, std::string* error)> shot) {
    screenshot_ = std::move(shot);
  }
  // In a window or a page: where each control is drawn, for the state's "screen".
  void SetScreenRects(ScreenRectOf screenRectOf) { screenRectOf_ = std::move(screenRectOf); }
  // Quits the app if it has not quit yet.
  void Finish();
  // Told of every command that changes the game other than through its input (set-up, services)
  // or takes its news (state), before it runs: what a replay must do again.
  void SetCommandListener(std::function<void(const nlohmann::json&)> listener) {
    commandListener_ = std::move(listener);
  }

 private:
  nlohmann::ordered_json Dispatch(const std::string& verb, const nlohmann::json& command);
  nlohmann::ordered_json Press(const nlohmann::json& command);
  nlohmann::ordered_json AppEvent(const nlohmann::json& command);
  nlohmann::ordered_json Set(const nlohmann::json& command);
  nlohmann::ordered_json Ads(const nlohmann::json& command);

  gf::Engine& engine_;
  std::function<void()> afterFrame_;
  std::function<bool(const std::string&, std::string*)> screenshot_;
  std::function<void(const nlohmann::json&)> commandListener_;
  ScreenRectOf screenRectOf_;
  bool stopped_ = false;
};
