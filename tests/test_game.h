// A whole game in a test: the real scene, a fresh data directory, driven through the scenario
// runner's commands exactly as a script would drive it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GamesSetup.h"
#include "app/ScenarioRunner.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scene/GameScene.h"
#include "temp_dir.h"

class TestGame {
 public:
  // What a run sets up between building the scene and starting it.
  using BeforeStart = std::function<void(gf::Scene&)>;

  // A game on a fresh data directory of its own, removed with the game.
  TestGame() : TestGame(BeforeStart{}) {}
  explicit TestGame(const BeforeStart& beforeStart) : ownDir_(std::in_place) {
    Start(ownDir_->path(), beforeStart);
  }
  // A game on the given data directory, which outlives it: a later game there finds its files.
  explicit TestGame(const std::filesystem::path& dataDir, const BeforeStart& beforeStart = {}) {
    Start(dataDir, beforeStart);
  }

  // Runs one command; fails the test if its answer's "ok" differs from `expectOk`.
  nlohmann::json Do(const nlohmann::json& command, bool expectOk = true) {
    const std::string answer = runner_->Execute(command.dump());
    nlohmann::json parsed = nlohmann::json::parse(answer);
    EXPECT_EQ(parsed.value("ok", !expectOk), expectOk) << command.dump() << " -> " << answer;
    return parsed;
  }
  nlohmann::json State() { return Do({{"do", "state"}})["state"]; }
  void Press(const std::string& control) { Do({{"do", "press"}, {"control", control}}); }
  void Frames(int n) { Do({{"do", "frames"}, {"n", n}}); }
  void Advance(double seconds) { Do({{"do", "advance"}, {"seconds", seconds}}); }
  bool Visible(const nlohmann::json& state, const std::string& name) {
    for (const auto& v : state["visible"])
      if (v == name) return true;
    return false;
  }

  // From home into play: the camera's move, the first skill choice picked, `after` seconds of play.
  void EnterPlay(double after = 0.5) {
    Press("PlayButton");
    Advance(2.3);
    Press("SkillCard0");
    Advance(after);
  }

  // The runner's `set` of a saved record field and of one of the game's values.
  void SetRecord(const std::string& field, const nlohmann::json& value) {
    Do({{"do", "set"}, {"path", "record." + field}, {"value", value}});
  }
  void SetGame(const std::string& name, const nlohmann::json& value) {
    Do({{"do", "set"}, {"path", "game." + name}, {"value", value}});
  }

  gf::Engine& engine() { return *engine_; }
  ScenarioRunner& runner() { return *runner_; }
  const std::filesystem::path& dataDir() const { return engine_->persistentDataPath; }

 private:
  void Start(const std::filesystem::path& dataDir, const BeforeStart& beforeStart) {
    gf::Log::SetCapture(true);
    gf::Log::TakeCaptured();
    engine_ = std::make_unique<gf::Engine>();
    engine_->persistentDataPath = dataDir;
    BuildGameScene(engine_->scene());
    if (beforeStart) beforeStart(engine_->scene());
    engine_->StartScene();
    runner_ = std::make_unique<ScenarioRunner>(*engine_);
  }

  std::optional<TempDir> ownDir_;  // first, so that it goes after the game that writes into it
  std::unique_ptr<gf::Engine> engine_;
  std::unique_ptr<ScenarioRunner> runner_;
};

// The games service set up as a run of the program sets it up: `cloud` the account's shared
// folder, `dataDir` this device's, `faults` the requests that fail from the start.
inline TestGame::BeforeStart WithGamesService(const std::filesystem::path& cloud,
                                              const std::filesystem::path& dataDir,
                                              const std::vector<std::string>& faults = {}) {
  return [=](gf::Scene& scene) {
    std::string error;
    ASSERT_TRUE(SetUpGamesService(scene, cloud, dataDir, faults, &error)) << error;
  };
}
