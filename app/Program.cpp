#include "app/Program.h"

#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>

#include "app/Bot.h"
#include "app/GamesSetup.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/ScenarioRunner.h"
#include "app/Startup.h"
#include "app/Windowed.h"
#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/Settings.h"
#include "platform/audio.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/startup_trace.h"
#include "platform/storage.h"
#include "scene/PresentationScene.h"
#include "shooting/Tracing.h"
#include "standins/LocalAds.h"

namespace {

constexpr const char* kAppName = "glimmerfort";

constexpr const char* kLockName = ".glimmerfort.lock";
constexpr const char* kWriteProbeName = ".glimmerfort-write-test";

// The files the game replaces atomically in the data directory: a run killed mid-write leaves a
// temporary file beside one that only a later start can remove. The save's own are removed (and
// reported) as the save is loaded.
void RemoveLeftoverTemporaries(const std::filesystem::path& dir) {
  for (const char* name : {kWriteProbeName, kSettingsFileName, kDriverCacheName}) {
    std::string error;
    gf::RemoveLeftoverTempFiles(dir / name, &error);
    if (!error.empty()) gf::Log::Warning("leftover temporary files: " + error);
  }
}

// The data directory must exist, be this process's alone and take files, or nothing the player
// does can be kept.
bool PrepareDataDirectory(const Options& o, gf::DirectoryLock& lock, std::filesystem::path* dir,
                          std::string* error) {
  *dir = o.dataDir.empty() ? gf::DefaultDataDirectory(kAppName) : std::filesystem::path(o.dataDir);
  if (!gf::EnsureDirectory(*dir, error) || !lock.Take(*dir, kLockName, error)) return false;
  RemoveLeftoverTemporaries(*dir);
  const auto probe = *dir / kWriteProbeName;
  if (!gf::WriteTextFileAtomic(probe, "ok", error)) return false;
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return true;
}

uint64_t SeedFor(const Options& o) {
  if (o.seed) return *o.seed;
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int RunHeadless(const Options& o, gf::Engine& engine, ReplayRecorder* recorder, std::istream& in,
                std::ostream& out, std::ostream& err) {
  ScenarioRunner runner(engine);
  if (recorder) recorder->Attach(runner);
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

// The save a recorded run starts from. A damaged one is kept aside as the run starts, which then
// starts from a new record, as a replay without a save does.
std::optional<std::string> SaveFileText(const std::filesystem::path& dataDir) {
  const auto path = gf::JoinDataPath(dataDir, DataManager::kDefaultFileName);
  std::string error;
  if (!path || !gf::FileExists(*path)) return std::nullopt;
  std::optional<std::string> text = gf::ReadTextFile(*path, &error);
  if (text && !GameDataFromJson(*text, &error)) return std::nullopt;
  return text;
}

// A fresh directory of our own under the system's temporary directory.
std::optional<std::filesystem::path> MakeTemporaryDirectory(std::string* error) {
  std::string pattern = (std::filesystem::temp_directory_path() / "glimmerfort-replay-XXXXXX");
  if (!::mkdtemp(pattern.data())) {
    *error = "cannot make a temporary data directory for the replay";
    return std::nullopt;
  }
  return std::filesystem::path(pattern);
}

// Plays a replay file back over a data directory of its own, so the player's save is untouched.
int RunReplay(const Options& o, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto header = ReadReplayHeader(o.replay, &error);
  if (!header) {
    err << "glimmerfort: " << error << "\n";
    return 2;
  }
  if (!o.headless && !WindowPossible(err)) return 2;
  const auto dataDir = MakeTemporaryDirectory(&error);
  if (!dataDir) {
    err << "glimmerfort: " << error << "\n";
    return 2;
  }
  int status = 2;
  if (!header->saveAtStart ||
      gf::WriteTextFileAtomic(*dataDir / (DataManager::kDefaultFileName + 1), *header->saveAtStart,
                              &error)) {
    gf::Engine engine;
    // The games service starts empty: the cloud folder of the recorded run is not part of it.
    const bool started = StartEngine(engine, *dataDir, header->seed, [&] {
      if (header->reducedMotion) CameraController::Instance().reducedMotion = true;
      return SetUpGamesService(engine.scene(), *dataDir / "cloud", *dataDir, {}, &error);
    });
    if (!started) {
      err << "glimmerfort: " << error << "\n";
      std::error_code ec;
      std::filesystem::remove_all(*dataDir, ec);
      return 2;
    }
    // Played back, headless or not, the advertisements end as the recorded ones did.
    if (auto* ads = engine.scene().FindComponent<LocalAds>()) ads->useOverlay = header->adsOnScreen;
    if (!header->logCaptured) {
      // As in the run recorded: neither the log nor the sounds were kept.
      gf::Log::TakeCaptured();
      gf::Log::SetCapture(false);
      engine.scene().audio().SetRecording(false);
    }
    auto play = [&](const ReplayHost& host) {
      return PlayReplay(o.replay, engine, host, out, err);
    };
    if (o.headless) {
      ReplayHost host;
      host.runFrame = [](gf::Engine& e, double seconds) {
        e.RunFrame(seconds);
        return true;
      };
      status = play(host);
    } else {
      status = PlayReplayInWindow(engine, play, err);
    }
  } else {
    err << "glimmerfort: " << error << "\n";
  }
  std::error_code ec;
  std::filesystem::remove_all(*dataDir, ec);
  return status;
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
  gf::StartupMark("options read");
  // A write past the file-size limit must fail like one on a full disk (the old file stays and
  // the player is warned), not end the process with the run's progress unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!o.replay.empty()) return RunReplay(o, out, err);
  if (!o.headless && !WindowPossible(err)) return 2;
  if (!o.headless) gf::desktop::BeginLoadingGraphics();
  std::string why;
  if (!o.script.empty() && !ScenarioRunner::ScriptReadable(o.script, &why)) {
    err << "glimmerfort: cannot read script " << o.script << ": " << why << "\n";
    return 2;
  }

  std::filesystem::path dataDir;
  std::string error;
  gf::DirectoryLock dataLock;  // held until the engine below has saved for the last time
  if (!PrepareDataDirectory(o, dataLock, &dataDir, &error)) {
    err << "glimmerfort: cannot use data directory " << dataDir.string() << ": " << error << "\n";
    return 2;
  }

  const uint64_t seed = SeedFor(o);
  const auto saveAtStart = o.record.empty() ? std::nullopt : SaveFileText(dataDir);
  gf::Engine engine;
  const std::filesystem::path cloud =
      o.cloudDir.empty() ? DefaultCloudFolder(dataDir) : std::filesystem::path(o.cloudDir);
  const bool started = StartEngine(engine, dataDir, seed, [&] {
    if (o.reducedMotion) CameraController::Instance().reducedMotion = true;
    if (o.fps) engine.scene().FindAny(PresentationValues::kFrameCheckName)->SetActive(true);
    return SetUpGamesService(engine.scene(), cloud, dataDir, o.gamesFaults, &error);
  });
  if (!started) {
    err << "glimmerfort: cannot use cloud folder " << cloud.string() << ": " << error << "\n";
    return 2;
  }
  // Nobody reads the log or the sounds of the bot's games or of a game played in a window: they
  // are not kept. Nobody sees the bot's aim line either: it is not worked out, unless a recording
  // keeps the final state, which holds it.
  const bool interactive = !o.headless && o.script.empty() && !o.frames;
  if (interactive && o.record.empty()) LetGamesServiceRunFree(engine.scene());
  if (o.bot) {
    gf::Log::TakeCaptured();
    gf::Log::SetCapture(false);
    engine.scene().audio().SetRecording(false);
    GameManager::Instance().tracing->linesWatched = !o.record.empty();
  }
  std::unique_ptr<ReplayRecorder> recorder;
  if (!o.record.empty()) {
    const bool logKept = !interactive && !o.bot;
    recorder =
        ReplayRecorder::Start(o.record, engine, seed, saveAtStart, logKept, !o.headless, &error);
    if (!recorder) {
      err << "glimmerfort: " << error << "\n";
      return 2;
    }
  }
  const int status = o.headless ? RunHeadless(o, engine, recorder.get(), in, out, err)
                                : RunWindowed(o, engine, recorder.get(), in, out, err);
  if (recorder && !recorder->Finish(&error)) {
    err << "glimmerfort: " << error << "\n";
    return status ? status : 1;
  }
  return status;
}
