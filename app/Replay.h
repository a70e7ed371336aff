// Replay files: a run written down as it happens (the version, the seed, the save file it started
// from, everything that reached the game, each with the frame it arrived in) and played back
// later, headless or in a window, to see whether the game still does the same.
//
// The file is JSON lines: a header, then one line per event, a checkpoint every second of frames,
// and an end line with a digest of the final state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/TextCatalogue.h"

namespace gf {
class Engine;
class GameObject;
}  // namespace gf
class ScenarioRunner;

// The version a replay file must come from to be played back by this build.
const char* ReplayVersion();

class ReplayRecorder {
 public:
  // Starts writing `file`; null with a reason when it cannot be written.
  static std::unique_ptr<ReplayRecorder> Start(const std::string& file, gf::Engine& engine,
                                               uint64_t seed,
                                               const std::optional<std::string>& saveAtStart,
                                               bool logCaptured, bool adsOnScreen,
                                               std::string* error);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Listens to what a scenario runner does besides input: set-up and state commands.
  void Attach(ScenarioRunner& runner);
  // Writes the digest of the final state; call once the run has quit.
  bool Finish(std::string* error);
  // Keeps the file near `bytes`: past them the recording stops at the next checkpoint, with an
  // end line saying it was cut there, and the run goes on unrecorded. Playing it back checks
  // the game up to that frame.
  void SetSizeLimit(size_t bytes) { sizeLimit_ = bytes; }

 private:
  ReplayRecorder(gf::Engine& engine, std::ofstream out);
  void Write(const nlohmann::ordered_json& line);
  void OnFrame(double realSeconds);
  void OnClick(const gf::GameObject& control);
  void OnApp(std::string_view event);
  void OnCommand(const nlohmann::json& command);
  void Cut();
  uint64_t frame() const;

  gf::Engine& engine_;
  std::ofstream out_;
  int lastTouch_ = 0;
  float lastStickX_ = 0, lastStickY_ = 0;
  bool finished_ = false;
  size_t written_ = 0;
  size_t sizeLimit_ = SIZE_MAX;
};

// What playing a replay back needs from its surroundings.
struct ReplayHost {
  // Runs one frame of the engine (headless: just the frame; in a window: drawn too). Returns
  // false when the window was closed.
  std::function<bool(gf::Engine&, double realSeconds)> runFrame;
};

// The file's header: checked before anything is built.
struct ReplayHeader {
  uint64_t seed = 0;
  std::optional<std::string> saveAtStart;
  bool logCaptured = true;  // false for a game played in a window, whose log nobody reads
  bool reducedMotion = false;
  bool colourSafe = false;
  Language language = Language::English;  // the texts shown, which the final state holds
  float textScale = 1;                    // likewise
  // Recorded in a window: rewarded advertisements played on the stand-in's screen, which the
  // player watched, skipped or closed, rather than ending by themselves at the next frame.
  bool adsOnScreen = false;
};

// Reads and checks the header of `file`; nullopt with a one-line reason for a file that is not a
// replay of this version.
std::optional<ReplayHeader> ReadReplayHeader(const std::string& file, std::string* error);

// The exit status of a replay stopped before its end (its window closed): it has not shown
// whether the game still runs as recorded.
inline constexpr int kReplayStopped = 3;

// Plays `file` back on `engine`, which was built with the header's seed over a data directory
// holding its save file. Returns 0 when the final state matches the recording, 1 when the runs
// part (naming the first frame on `err`), 2 for a damaged file and kReplayStopped when the host
// stops it first.
int PlayReplay(const std::string& file, gf::Engine& engine, const ReplayHost& host,
               std::ostream& out, std::ostream& err);
