// A whole game in a test: the real scene, a fresh data directory, driven through the scenario
// runner's commands exactly as a script would drive it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scene/GameScene.h"

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("glimmerfort-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TestGame {
 public:
  explicit TestGame(const std::filesystem::path& dataDir,
                    const std::function<void(gf::Scene&)>& beforeStart = {}) {
    gf::Log::SetCapture(true);
    gf::Log::TakeCaptured();
    engine_ = std::make_unique<gf::Engine>();
    engine_->persistentDataPath = dataDir;
    BuildGameScene(engine_->scene());
    // What a run sets up between building the scene and starting it (the games service).
    if (beforeStart) beforeStart(engine_->scene());
    engine_->StartScene();
    runner_ = std::make_unique<ScenarioRunner>(*engine_);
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

  gf::Engine& engine() { return *engine_; }
  ScenarioRunner& runner() { return *runner_; }

 private:
  std::unique_ptr<gf::Engine> engine_;
  std::unique_ptr<ScenarioRunner> runner_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
