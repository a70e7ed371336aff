// Any bytes as one line of a scenario script: the runner never crashes and answers every
// non-empty line with exactly one JSON object that says whether it worked. One game runs across
// inputs, as a long script would drive it; it is started again when an input makes it quit.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "scene/GameScene.h"

namespace {

// Frames are the expensive part of a line; a longer run finds nothing a shorter one does not.
constexpr double kMostFramesPerLine = 600;

struct Game {
  std::unique_ptr<gf::Engine> engine;
  std::unique_ptr<ScenarioRunner> runner;
};

const std::filesystem::path& DataDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "glimmerfort-fuzz-runner";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void Start(Game& game) {
  game.runner.reset();
  game.engine.reset();
  gf::Rng().Seed(1);
  game.engine = std::make_unique<gf::Engine>();
  game.engine->persistentDataPath = DataDir();
  BuildGameScene(game.engine->scene());
  game.engine->StartScene();
  game.runner = std::make_unique<ScenarioRunner>(*game.engine);
}

bool TooLong(const std::string& line) {
  const auto command = nlohmann::json::parse(line, nullptr, false);
  if (!command.is_object()) return false;
  for (const char* key : {"n", "seconds", "times"}) {
    const auto it = command.find(key);
    if (it == command.end() || !it->is_number()) continue;
    const double v = it->get<double>();
    const double frames = std::string(key) == "seconds" ? v * 60 : v;
    if (frames > kMostFramesPerLine) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gf::Log::SetCapture(true);
  gf::Log::SetEchoLevel(gf::LogLevel::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Game game;
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (line.find('\n') != std::string::npos || TooLong(line)) return -1;  // one line, bounded
  if (!game.runner || game.runner->stopped()) Start(game);
  const std::string answer = game.runner->Execute(line);
  gf::Log::TakeCaptured();
  if (answer.empty()) {
    if (line.find_first_not_of(" \t\r") != std::string::npos) std::abort();
    return 0;
  }
  const auto parsed = nlohmann::json::parse(answer, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("ok") || !parsed["ok"].is_boolean()) std::abort();
  if (answer.find('\n') != std::string::npos) std::abort();
  return 0;
}
