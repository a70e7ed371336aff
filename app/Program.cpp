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
#include "app/Version.h"
#include "app/Windowed.h"
#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/Settings.h"
#include "game/TextCatalogue.h"
#include "platform/audio.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/look/book.h"
#include "platform/startup_trace.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "scene/PresentationScene.h"
#include "shooting/Tracing.h"
#include "standins/LocalAds.h"

namespace {

constexpr const char* kAppName = "glimmerfort";
constexpr const char* kLogFileName = "glimmerfort.log";
// The player's last game played in a window, for a bug report; a longer one is kept up to here.
constexpr const char* kLastGameFileName = "last-game.jsonl";
constexpr size_t kLastGameBytes = 16 << 20;

// Where a run keeps its files: the XDG folders, or all of them in --data-dir when it is given,
// so a run with a data directory keeps everything together.
struct Folders {
  std::filesystem::path data, settings, cache, state;
};

Folders FoldersFor(const Options& o) {
  if (!o.dataDir.empty()) return {o.dataDir, o.dataDir, o.dataDir, o.dataDir};
  using gf::UserFolder;
  return {gf::DefaultUserDirectory(UserFolder::Data, kAppName),
          gf::DefaultUserDirectory(UserFolder::Config, kAppName),
          gf::DefaultUserDirectory(UserFolder::Cache, kAppName),
          gf::DefaultUserDirectory(UserFolder::State, kAppName)};
}

// The settings, the cache and the log can be done without: the game says so and goes on.
void PrepareSideFolders(const Folders& folders) {
  for (const auto* dir : {&folders.settings, &folders.cache, &folders.state}) {
    std::string error;
    if (!gf::EnsureDirectory(*dir, &error)) gf::Log::Warning(error);
  }
}

// The log file of this run, opened until the run ends; its head says which build this is.
class RunLog {
 public:
  explicit RunLog(const std::filesystem::path& dir) {
    std::string error;
    if (!gf::Log::KeepInFile(dir / kLogFileName, &error))
      gf::Log::Warning("cannot keep the log file in " + dir.string() + ": " + error);
    // For the file: the terminal of a headless run has its own lines.
    gf::Log::SetEchoLevel(gf::LogLevel::Warning);
    gf::Log::Info(std::string("glimmerfort ") + GameVersion());
  }
  ~RunLog() { gf::Log::CloseFile(); }
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
};

constexpr const char* kLockName = ".glimmerfort.lock";
constexpr const char* kWriteProbeName = ".glimmerfort-write-test";

// The files the game replaces atomically: a run killed mid-write leaves a temporary file beside
// one that only a later start can remove. The save's own are removed (and reported) as the save
// is loaded.
void RemoveLeftoverTemporaries(const Folders& folders) {
  const std::pair<const std::filesystem::path*, const char*> files[] = {
      {&folders.data, kWriteProbeName},
      {&folders.settings, kSettingsFileName},
      {&folders.cache, kDriverCacheName}};
  for (const auto& [dir, name] : files) {
    std::string error;
    gf::RemoveLeftoverTempFiles(*dir / name, &error);
    if (!error.empty()) gf::Log::Warning("leftover temporary files: " + error);
  }
}

// The data directory must exist, be this process's alone and take files, or nothing the player
// does can be kept.
bool PrepareDataDirectory(const Folders& folders, gf::DirectoryLock& lock, std::string* error) {
  const std::filesystem::path& dir = folders.data;
  if (!gf::EnsureDirectory(dir, error) || !lock.Take(dir, kLockName, error)) return false;
  RemoveLeftoverTemporaries(folders);
  const auto probe = dir / kWriteProbeName;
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
    BotChoices choices{*BotStrategyNamed(o.botStrategy), o.seed.value_or(0)};
    std::ofstream events;
    if (!o.botEvents.empty()) {
      events.open(o.botEvents, std::ios::trunc);
      if (!events) {
        err << "glimmerfort: cannot write the bot's events to " << o.botEvents << "\n";
        return 2;
      }
      choices.events = &events;
    }
    RunBot(engine, runner, limits, out, choices);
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

// The replay file named: a bare name that is not in the current folder is looked for in the data
// directory, where the last game's recording is kept.
std::string ReplayFileFor(const Options& o) {
  const std::filesystem::path named(o.replay);
  if (gf::FileExists(named) || named.has_parent_path()) return o.replay;
  const auto inData = gf::JoinDataPath(FoldersFor(o).data, o.replay);
  return inData && gf::FileExists(*inData) ? inData->string() : o.replay;
}

// Plays a replay file back over a data directory of its own, so the player's save is untouched.
int RunReplay(const Options& o, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::string file = ReplayFileFor(o);
  const auto header = ReadReplayHeader(file, &error);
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
      gf::look::CurrentComfort().colourSafe = header->colourSafe;
      ApplyLanguage(engine.scene(), header->language);
      gf::SetUiTextScale(header->textScale);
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
    auto play = [&](const ReplayHost& host) { return PlayReplay(file, engine, host, out, err); };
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

  const Folders folders = FoldersFor(o);
  const std::filesystem::path& dataDir = folders.data;
  std::string error;
  gf::DirectoryLock dataLock;  // held until the engine below has saved for the last time
  if (!PrepareDataDirectory(folders, dataLock, &error)) {
    err << "glimmerfort: cannot use data directory " << dataDir.string() << ": " << error << "\n";
    return 2;
  }
  PrepareSideFolders(folders);
  const RunLog log(folders.state);

  const uint64_t seed = SeedFor(o);
  // A game played in a window is always recorded: "it went wrong just now" can be replayed.
  const bool interactive = !o.headless && o.script.empty() && !o.frames;
  const bool lastGame = interactive && o.record.empty();
  const std::string recordFile = lastGame ? (dataDir / kLastGameFileName).string() : o.record;
  const auto saveAtStart = recordFile.empty() ? std::nullopt : SaveFileText(dataDir);
  gf::Engine engine;
  engine.settingsPath = folders.settings;
  engine.cachePath = folders.cache;
  const std::filesystem::path cloud =
      o.cloudDir.empty() ? DefaultCloudFolder(dataDir) : std::filesystem::path(o.cloudDir);
  const bool started = StartEngine(engine, dataDir, seed, [&] {
    if (o.reducedMotion) CameraController::Instance().reducedMotion = true;
    if (o.colourSafe) gf::look::CurrentComfort().colourSafe = true;
    if (const auto language = LanguageFromCode(o.language))
      ApplyLanguage(engine.scene(), *language);
    if (o.textScale) gf::SetUiTextScale(*o.textScale);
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
  if (o.bot) {
    gf::Log::TakeCaptured();
    gf::Log::SetCapture(false);
    engine.scene().audio().SetRecording(false);
    GameManager::Instance().tracing->linesWatched = !o.record.empty();
  }
  std::unique_ptr<ReplayRecorder> recorder;
  if (!recordFile.empty()) {
    const bool logKept = !interactive && !o.bot;
    recorder =
        ReplayRecorder::Start(recordFile, engine, seed, saveAtStart, logKept, !o.headless, &error);
    if (recorder && lastGame) recorder->SetSizeLimit(kLastGameBytes);
    if (!recorder && lastGame) {
      gf::Log::Warning(error + "; this game is not recorded");
    } else if (!recorder) {
      err << "glimmerfort: " << error << "\n";
      return 2;
    }
  }
  // A game played by hand is recorded as the last game, so the games service keeps in step with
  // its frames; only if that recording could not start does it run free.
  if (interactive && !recorder) LetGamesServiceRunFree(engine.scene());
  const int status = o.headless ? RunHeadless(o, engine, recorder.get(), in, out, err)
                                : RunWindowed(o, engine, recorder.get(), in, out, err);
  if (recorder && !recorder->Finish(&error)) {
    err << "glimmerfort: " << error << "\n";
    return status ? status : 1;
  }
  return status;
}
