#include "app/Program.h"

#include <chrono>
#include <fstream>
#include <iostream>

#include "app/Bot.h"
#include "app/GamesSetup.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/Windowed.h"
#include "camera/CameraController.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/storage.h"
#include "scene/GameScene.h"

namespace {

constexpr const char* kAppName = "glimmerfort";

// The data directory must exist and take files, or nothing the player does can be kept.
bool PrepareDataDirectory(const Options& o, std::filesystem::path* dir, std::string* error) {
  *dir = o.dataDir.empty() ? gf::DefaultDataDirectory(kAppName) : std::filesystem::path(o.dataDir);
  if (!gf::EnsureDirectory(*dir, error)) return false;
  const auto probe = *dir / ".glimmerfort-write-test";
  if (!gf::WriteTextFileAtomic(probe, "ok", error)) return false;
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return true;
}

uint64_t SeedFor(const Options& o) {
  if (o.seed) return *o.seed;
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int RunHeadless(const Options& o, gf::Engine& engine, std::istream& in, std::ostream& out,
                std::ostream& err) {
  ScenarioRunner runner(engine);
  if (o.bot) {
    // Without a limit the bot plays one game.
    BotLimits limits{o.games, o.seconds};
    if (!limits.games && !limits.seconds) limits.games = 1;
    RunBot(engine, runner, limits, out);
    return 0;
  }
  if (o.script.empty()) {
    if (o.frames) {
      for (int i = 0; i < *o.frames && !runner.stopped(); ++i) runner.RunFrame();
      runner.Finish();
      return 0;
    }
    err << "glimmerfort: --headless needs --script FILE, --frames N or --bot\n";
    return 2;
  }
  return runner.RunScript(o.script, in, out, err);
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  ParsedOptions parsed = ParseOptions(args);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? out : err) << parsed.message << "\n";
    return parsed.exitCode;
  }
  const Options& o = *parsed.options;
  if (!o.headless && !WindowPossible(err)) return 2;
  std::string why;
  if (!o.script.empty() && !ScenarioRunner::ScriptReadable(o.script, &why)) {
    err << "glimmerfort: cannot read script " << o.script << ": " << why << "\n";
    return 2;
  }

  std::filesystem::path dataDir;
  std::string error;
  if (!PrepareDataDirectory(o, &dataDir, &error)) {
    err << "glimmerfort: cannot use data directory " << dataDir.string() << ": " << error << "\n";
    return 2;
  }

  gf::Log::SetCapture(true);
  gf::Log::SetEchoLevel(gf::LogLevel::Warning);
  gf::Rng().Seed(SeedFor(o));
  gf::Engine engine;
  engine.persistentDataPath = dataDir;
  BuildGameScene(engine.scene());
  // Before start, so the pause menu's switch shows it from the first frame.
  if (o.reducedMotion) CameraController::Instance().reducedMotion = true;
  // The sign-in at start comes before any script line, so the service is set up first.
  const std::filesystem::path cloud =
      o.cloudDir.empty() ? DefaultCloudFolder(dataDir) : std::filesystem::path(o.cloudDir);
  if (!SetUpGamesService(engine.scene(), cloud, dataDir, o.gamesFaults, &error)) {
    err << "glimmerfort: cannot use cloud folder " << cloud.string() << ": " << error << "\n";
    return 2;
  }
  engine.StartScene();
  if (!o.headless) return RunWindowed(o, engine, in, out, err);
  return RunHeadless(o, engine, in, out, err);
}
