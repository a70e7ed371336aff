// The whole game, headless, on its heaviest scenes: wave 61 with every volley skill at its top
// (the fastest fire, the widest volley, the fastest and strongest balls), as written in
// bench/scenes/late-game.jsonl, and the same with the four weapons at their top levels too
// (lasers every second, missile pairs, the protector at full speed, fragments from every dead
// cube), bench/scenes/late-game-weapons.jsonl. One iteration is a minute of game time, 3,600
// frames of 1/60 s, on a scene that has been played in for 15 seconds; the setup is not timed.
//
// `x_real_time` is how many seconds of game pass per second of wall time.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/ScenarioRunner.h"
#include "game/GameManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "scene/GameScene.h"
#include "shooting/Tracing.h"

namespace {

constexpr int kFramesPerIteration = 3600;

std::filesystem::path DataDirectory() {
  const auto dir = std::filesystem::temp_directory_path() / "glimmerfort-game-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

class LateGame {
 public:
  explicit LateGame(const std::string& sceneFile) {
    gf::Log::SetCapture(true);
    gf::Log::SetEchoEnabled(false);
    gf::Rng().Seed(1);
    engine_ = std::make_unique<gf::Engine>();
    engine_->persistentDataPath = DataDirectory();
    BuildGameScene(engine_->scene());
    engine_->StartScene();
    runner_ = std::make_unique<ScenarioRunner>(*engine_);
    std::ifstream script(std::string(GF_BENCH_SCENES_DIR) + "/" + sceneFile);
    for (std::string line; std::getline(script, line);) runner_->Execute(line);
    gf::Log::TakeCaptured();
    // Nobody sees the aim line here, as in the built-in player's games.
    GameManager::Instance().tracing->linesWatched = false;
  }

  void Play(int frames) {
    for (int i = 0; i < frames; ++i) runner_->RunFrame();
  }

 private:
  std::unique_ptr<gf::Engine> engine_;
  std::unique_ptr<ScenarioRunner> runner_;
};

void BM_LateGameMinute(benchmark::State& state, const std::string& sceneFile) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<LateGame>(sceneFile);
    state.ResumeTiming();
    game->Play(kFramesPerIteration);
    state.PauseTiming();
    game.reset();
    gf::Log::TakeCaptured();
    state.ResumeTiming();
  }
  state.counters["x_real_time"] =
      benchmark::Counter(kFramesPerIteration * ScenarioRunner::kFrameSeconds,
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_LateGameMinute, volley, std::string("late-game.jsonl"))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_LateGameMinute, weapons, std::string("late-game-weapons.jsonl"))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
