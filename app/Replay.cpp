/*
 * Records a run as a file of JSON lines, and plays such a file back to see whether the game goes
 * the same way. The recorder listens to the journal and to the script runner and stamps what
 * happens with the frame number, adding a digest every 60 frames and one of the final state. For
 * playback, ReadReplayHeader comes first, because the engine must be started with the seed, save
 * and settings it returns. PlayReplay then hands each further line to Player, which runs frames up
 * to the line's number and applies it. Both directions share Checkpoint and FinalDigest, so their
 * results can be compared as text.
 */
#include "app/Replay.h"

#include <cstring>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/GameState.h"
#include "app/ScenarioRunner.h"
#include "app/Version.h"
#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameData.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/journal.h"
#include "platform/look/book.h"
#include "platform/ui.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Written into the header and compared on reading: a file with another number is refused.
constexpr int kFormat = 1;
constexpr uint64_t kFramesPerCheck = 60;  // one checkpoint a second of frames
// The frame length both sides assume when the file names none, so it must be the same for
// recording and playing.
constexpr double kFrameSeconds = ScenarioRunner::kFrameSeconds;

// FNV-1a, 64 bits: a digest that is the same on every machine and build.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The product wraps around modulo 2^64, which is defined for unsigned numbers. The order of
    // the bytes counts, so callers must add things in the same order each time.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void Add(std::string_view s) { Add(s.data(), s.size()); }
  template <class T>
  void AddValue(T v) {
    // The raw bytes go in, so values must agree to the last bit: 0.0 and -0.0 compare equal but
    // give different digests. A type with padding would bring in stray bytes.
    Add(&v, sizeof v);
  }
  std::string Hex() const {
    // Sixteen digits, padded with zeros, and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
  }
};

// A cheap look at the whole game between frames: the clock, the record and where every active
// object is. It reads without taking anything (the state dump takes the news it reports).
std::string Checkpoint(gf::Engine& engine) {
  gf::Scene& scene = engine.scene();
  Digest d;
  d.AddValue(scene.clock().frameCount);
  d.AddValue(scene.clock().gameTime);
  d.AddValue(scene.clock().timeScale);
  // Without a loaded record the digest simply leaves it out, so a record present on one side only
  // shows as a difference.
  if (DataManager::Instance().hasGameData())
    d.Add(GameDataToJson(DataManager::Instance().gameData()));
  scene.ForEachObject([&](const gf::GameObject& o) {
    // Only active objects count, so one switched off on one side alone changes the digest even if
    // nothing has moved.
    if (!o.activeInHierarchy()) return;
    d.Add(o.name);
    const glm::vec3 p = o.position();
    d.AddValue(p.x), d.AddValue(p.y), d.AddValue(p.z);
  });
  return d.Hex();
}

// The final state as the runner reports it, without real time, the log and the services.
std::string FinalDigest(gf::Engine& engine) {
  // DumpState takes the news it reports, so this belongs at the end of a recording or playback and
  // not between frames.
  ordered_json state = DumpState(engine);
  // What the world around the game says is not the game: the front end logs its own lines in a
  // window (the renderer, the sound device), and the cloud folder is not part of the file.
  for (const char* outside : {"realTime", "log", "services"}) state.erase(outside);
  Digest d;
  // Text that is not valid UTF-8 is replaced instead of throwing. The ordered JSON keeps its keys
  // in the order they were added, which makes the text comparable.
  d.Add(state.dump(-1, ' ', false, json::error_handler_t::replace));
  return d.Hex();
}

}  // namespace

const char* ReplayVersion() {
  return GameVersion();
}

// ---- Recording ----

std::unique_ptr<ReplayRecorder> ReplayRecorder::Start(const std::string& file, gf::Engine& engine,
                                                      uint64_t seed,
                                                      const std::optional<std::string>& saveAtStart,
                                                      bool logCaptured, bool adsOnScreen,
                                                      std::string* error) {
  // An existing file of that name is emptied at once. Call this after the engine has started and
  // the run's settings are applied, since the header below reads their current values.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    *error = "cannot write the replay file " + file;
    return nullptr;
  }
  std::unique_ptr<ReplayRecorder> recorder(new ReplayRecorder(engine, std::move(out)));
  // A run without a save writes null and does not leave the key out: the reader takes null as
  // "started without one" and a missing key as damage.
  ordered_json header = {{"replay", kFormat},
                         {"version", ReplayVersion()},
                         {"seed", seed},
                         {"save", saveAtStart ? json(*saveAtStart) : json(nullptr)},
                         {"log", logCaptured},
                         {"reducedMotion", CameraController::Instance().reducedMotion},
                         {"colourSafe", gf::look::CurrentComfort().colourSafe},
                         {"language", LanguageCode(CurrentLanguage())},
                         {"textScale", gf::UiTextScale()},
                         {"adsOnScreen", adsOnScreen}};
  // The header must be the first line, as the reader looks for it there; hence it is written
  // before the listeners can add events.
  recorder->Write(header);
  // The callbacks hold a bare pointer. It stays good when the unique_ptr is moved, because the
  // object itself does not move, and the destructor takes the callbacks away.
  gf::SetJournalListener({
      [r = recorder.get()](const gf::GameObject& c) { r->OnClick(c); },
      [r = recorder.get()](std::string_view e) { r->OnApp(e); },
      [r = recorder.get()](double seconds) { r->OnFrame(seconds); },
  });
  return recorder;
}

ReplayRecorder::ReplayRecorder(gf::Engine& engine, std::ofstream out)
    : engine_(engine), out_(std::move(out)) {}

ReplayRecorder::~ReplayRecorder() {
  gf::SetJournalListener({});
}

void ReplayRecorder::Attach(ScenarioRunner& runner) {
  // The runner now calls into this object, so the recorder must live as long as the runner
  // executes commands.
  runner.SetCommandListener([this](const json& command) { OnCommand(command); });
}

uint64_t ReplayRecorder::frame() const {
  return engine_.scene().clock().frameCount;
}

void ReplayRecorder::Write(const ordered_json& line) {
  const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
  out_ << text << '\n';
  // Counts the bytes with the line break, for the size limit tested in OnFrame.
  written_ += text.size() + 1;
}

void ReplayRecorder::OnFrame(double realSeconds) {
  if (finished_) return;
  const uint64_t f = frame();
  // The comparison is exact on purpose: any other length, however close, must be repeated as it
  // was. The player uses it for the one frame it runs next.
  if (realSeconds != kFrameSeconds) Write({{"f", f}, {"dt", realSeconds}});
  const gf::Input& input = engine_.scene().input();
  // Input is written only when it changes; the player leaves the last one in force until another
  // line comes.
  if (input.touchCount != lastTouch_ || input.joystick.x != lastStickX_ ||
      input.joystick.y != lastStickY_) {
    lastTouch_ = input.touchCount;
    lastStickX_ = input.joystick.x;
    lastStickY_ = input.joystick.y;
    Write({{"f", f}, {"input", {lastTouch_, lastStickX_, lastStickY_}}});
  }
  if (input.backPressed) Write({{"f", f}, {"back", true}});
  // Frames 0, 60, 120 and so on carry a digest. The size limit is tested only here, so a file can
  // pass it by what up to 60 frames write, plus the closing line.
  if (f % kFramesPerCheck == 0) {
    Write({{"f", f}, {"check", Checkpoint(engine_)}});
    if (written_ >= sizeLimit_) Cut();
    out_.flush();  // a run killed early still leaves what it had recorded
  }
}

void ReplayRecorder::Cut() {
  // Set first, so that later events are dropped and Finish adds no second end line. Write itself
  // does not look at this flag, so the closing line below still goes out.
  finished_ = true;
  gf::SetJournalListener({});
  Write({{"end", true}, {"frames", frame()}, {"digest", FinalDigest(engine_)}, {"cut", true}});
}

void ReplayRecorder::OnClick(const gf::GameObject& control) {
  // A control is known in the file by its name alone, and playback finds it again by that name.
  if (!finished_) Write({{"f", frame()}, {"click", control.name}});
}

void ReplayRecorder::OnApp(std::string_view event) {
  if (!finished_) Write({{"f", frame()}, {"app", event}});
}

void ReplayRecorder::OnCommand(const json& command) {
  if (!finished_) Write({{"f", frame()}, {"command", command}});
}

bool ReplayRecorder::Finish(std::string* error) {
  // A recording already cut at its limit has its end line, and counts as a success.
  if (finished_) return true;
  finished_ = true;
  gf::SetJournalListener({});
  Write({{"end", true}, {"frames", frame()}, {"digest", FinalDigest(engine_)}});
  // Flushed before the test, as a full disk may show only when the buffer is written out. A stream
  // keeps its failed state, so an earlier failed write is noticed here too.
  out_.flush();
  if (!out_) {
    *error = "the replay file could not be written in full";
    return false;
  }
  return true;
}

// ---- Playing back ----

namespace {

// Thrown for a file that cannot be used, which ends with status 2. A run that merely goes another
// way is reported by a false return and ends with status 1.
struct Damaged {
  std::string why;
};

json ParseLine(const std::string& text, int lineNumber) {
  // With exceptions off, broken JSON gives a discarded value. That is not an object either, so one
  // test covers both "{" and "[1]".
  json line = json::parse(text, nullptr, false);
  if (!line.is_object())
    throw Damaged{"line " + std::to_string(lineNumber) + " is not a JSON object"};
  return line;
}

ReplayHeader HeaderFrom(const json& line) {
  if (!line.contains("replay") || line["replay"] != kFormat)
    throw Damaged{"it is not a Glimmerfort replay file"};
  if (!line.contains("version") || !line["version"].is_string())
    throw Damaged{"it does not say which version recorded it"};
  const std::string version = line["version"].get<std::string>();
  // The versions must be equal as text, since another build may play the same inputs differently.
  // This is told before any complaint about the other fields.
  if (version != ReplayVersion())
    throw Damaged{"it was recorded by version " + version + ", this is " + ReplayVersion()};
  // Refuses a negative or fractional seed as well as a missing one.
  if (!line.contains("seed") || !line["seed"].is_number_unsigned())
    throw Damaged{"its seed is missing"};
  ReplayHeader header;
  header.seed = line["seed"].get<uint64_t>();
  if (line.contains("save") && line["save"].is_string())
    header.saveAtStart = line["save"].get<std::string>();
  else if (!line.contains("save") || !line["save"].is_null())
    throw Damaged{"its save file is missing"};
  // A recording embeds only a save that loads; the game would keep a damaged one aside and start
  // from a new record, which is not the run recorded.
  std::string why;
  if (header.saveAtStart && !GameDataFromJson(*header.saveAtStart, &why))
    throw Damaged{"its save file is damaged (" + why + ")"};
  // From here on a field that is missing or of the wrong type keeps the default of ReplayHeader,
  // and does not make the file damaged. An unknown language code becomes English.
  if (line.contains("log") && line["log"].is_boolean())
    header.logCaptured = line["log"].get<bool>();
  if (line.contains("reducedMotion") && line["reducedMotion"].is_boolean())
    header.reducedMotion = line["reducedMotion"].get<bool>();
  if (line.contains("colourSafe") && line["colourSafe"].is_boolean())
    header.colourSafe = line["colourSafe"].get<bool>();
  if (line.contains("language") && line["language"].is_string())
    header.language =
        LanguageFromCode(line["language"].get<std::string>()).value_or(Language::English);
  if (line.contains("textScale") && line["textScale"].is_number())
    header.textScale = line["textScale"].get<float>();
  if (line.contains("adsOnScreen") && line["adsOnScreen"].is_boolean())
    header.adsOnScreen = line["adsOnScreen"].get<bool>();
  return header;
}

// Applies recorded lines to a running engine, strictly in file order. Apply returns false both
// when the run has parted from the recording and when the host stopped it; stopped() tells which.
// A line that makes no sense throws Damaged.
class Player {
 public:
  Player(gf::Engine& engine, const ReplayHost& host)
      : engine_(engine), host_(host), runner_(engine) {}

  // Applies one recorded line; false when the run has parted from the recording.
  bool Apply(const json& line, int lineNumber) {
    // The end line carries "frames" where the others have "f", so it must be picked out before
    // FrameOf asks for that key.
    if (line.contains("end")) return End(line, lineNumber);
    const uint64_t f = FrameOf(line, lineNumber);
    // Time moves first, then the event happens. With the clock at 120, a click stamped 125 is made
    // after five more frames, as it was in the recording.
    if (!RunUntil(f)) return false;
    if (line.contains("dt")) {
      if (!line["dt"].is_number() || line["dt"].get<double>() < 0) throw Bad(lineNumber);
      nextFrameSeconds_ = line["dt"].get<double>();
    } else if (line.contains("input")) {
      const json& in = line["input"];
      if (!in.is_array() || in.size() != 3 || !in[0].is_number() || !in[1].is_number() ||
          !in[2].is_number())
        throw Bad(lineNumber);
      gf::Input& input = engine_.scene().input();
      // A touch count above zero puts the stick where it was recorded; zero lets go.
      if (in[0].get<int>() > 0)
        input.SetTouch(true, {in[1].get<float>(), in[2].get<float>()});
      else
        input.Release();
    } else if (line.contains("back")) {
      engine_.scene().input().PressBack();
    } else if (line.contains("click")) {
      if (!line["click"].is_string()) throw Bad(lineNumber);
      return Click(line["click"].get<std::string>());
    } else if (line.contains("app")) {
      // A value that is not text becomes an empty string and ends in the last branch as a bad
      // line.
      const std::string e = line["app"].is_string() ? line["app"].get<std::string>() : "";
      if (e == "pause" || e == "resume")
        engine_.SendApplicationPause(e == "pause");
      else if (e == "quit")
        Quit();
      else
        throw Bad(lineNumber);
    } else if (line.contains("command")) {
      // The runner takes a command as text, so the stored object is written out as JSON again.
      runner_.Execute(line["command"].dump());
    } else if (line.contains("check")) {
      // This is where a run that drifted is usually noticed, at most 60 frames after a difference
      // the digest can see.
      return line["check"] == Checkpoint(engine_);
    } else {
      throw Bad(lineNumber);
    }
    return true;
  }

  bool ended() const { return ended_; }
  bool matched() const { return matched_; }
  bool stopped() const { return stopped_; }
  uint64_t frame() const { return engine_.scene().clock().frameCount; }

 private:
  static Damaged Bad(int lineNumber) {
    return Damaged{"line " + std::to_string(lineNumber) + " is not a replay event"};
  }
  static uint64_t FrameOf(const json& line, int lineNumber) {
    if (!line.contains("f") || !line["f"].is_number_unsigned()) throw Bad(lineNumber);
    return line["f"].get<uint64_t>();
  }

  // Runs frames up to the recorded frame `f`. The app quits only where the recording says it did
  // (a window runs one more frame after a quit control, a script none), so a run that parts from
  // the recording shows at the next checkpoint.
  bool RunUntil(uint64_t f) {
    if (f < frame()) return false;  // the recording had fewer frames by now
    // Nothing runs when the clock is already at `f`, so several events of one frame are applied
    // without a frame between them.
    while (frame() < f) {
      if (quit_) return false;  // this run has quit, the recording went on
      // The host runs the frame, with or without a window. Its false means it wants to stop, which
      // must not be reported as a mismatch.
      if (!host_.runFrame(engine_, nextFrameSeconds_)) {
        stopped_ = true;
        return false;
      }
      // A recorded length holds for one frame only.
      nextFrameSeconds_ = kFrameSeconds;
    }
    return true;
  }

  void Quit() {
    quit_ = true;
    engine_.Quit();
  }

  bool Click(const std::string& name) {
    // A missing control, one that is neither button nor toggle, or a click that returns false all
    // mean that the game is not where it was when recorded.
    gf::GameObject* control = engine_.scene().FindAny(name);
    if (!control) return false;
    if (auto* button = control->GetComponent<gf::UiButton>()) return button->Click();
    if (auto* toggle = control->GetComponent<gf::UiToggle>()) return toggle->Click();
    return false;
  }

  bool End(const json& line, int lineNumber) {
    if (!line.contains("frames") || !line["frames"].is_number_unsigned() ||
        !line.contains("digest") || !line["digest"].is_string())
      throw Bad(lineNumber);
    ended_ = true;
    if (!RunUntil(line["frames"].get<uint64_t>())) return false;
    // A recording cut at its size limit ends in a running game, a whole one after the quit.
    const bool cut = line.contains("cut") && line["cut"] == true;
    if (!cut) Quit();
    // Taken at the same point as in the recording, before or after the quit, or equal runs could
    // give different digests.
    matched_ = line["digest"] == FinalDigest(engine_);
    if (cut) Quit();
    return matched_;
  }

  gf::Engine& engine_;
  // Only a reference is kept, so the host must outlive the player.
  const ReplayHost& host_;
  ScenarioRunner runner_;
  double nextFrameSeconds_ = kFrameSeconds;
  bool ended_ = false;
  bool matched_ = false;
  bool quit_ = false;
  bool stopped_ = false;  // the host stopped it (the window was closed)
};

}  // namespace

// Opens the file just for its first line: the caller needs the seed and the save before there is
// an engine to play on.
std::optional<ReplayHeader> ReadReplayHeader(const std::string& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  std::string first;
  // An empty file opens but has no first line, and gets the same message as one that cannot be
  // opened.
  if (!in || !std::getline(in, first)) {
    *error = "cannot read the replay file " + file;
    return std::nullopt;
  }
  try {
    return HeaderFrom(ParseLine(first, 1));
  } catch (const Damaged& d) {
    *error = "cannot play " + file + ": " + d.why;
    return std::nullopt;
  }
}

// Expects an engine already started from this file's header. Returns 0 when the run matched, 1
// when it parted, 2 when the file is damaged and kReplayStopped when the host ended it.
int PlayReplay(const std::string& file, gf::Engine& engine, const ReplayHost& host,
               std::ostream& out, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  std::getline(in, text);  // the header, checked by ReadReplayHeader
  Player player(engine, host);
  int lineNumber = 1;
  try {
    while (std::getline(in, text)) {
      ++lineNumber;
      if (text.empty()) continue;
      if (!player.Apply(ParseLine(text, lineNumber), lineNumber)) {
        // Asked first, because a stopped run also comes back as false.
        if (player.stopped()) {
          err << "glimmerfort: the replay was stopped before its end, at frame " << player.frame()
              << " of " << file << "\n";
          return kReplayStopped;
        }
        err << "glimmerfort: the replay parts from its recording at frame " << player.frame()
            << " (line " << lineNumber << " of " << file << ")\n";
        return 1;
      }
      // Whatever follows the end line is not read.
      if (player.ended()) break;
    }
  } catch (const Damaged& d) {
    err << "glimmerfort: cannot play " << file << ": " << d.why << "\n";
    return 2;
  }
  // A recording whose run was killed has no end line. Its checkpoints may all have matched, but
  // without the final digest it does not count as played in full.
  if (!player.ended()) {
    err << "glimmerfort: cannot play " << file << ": it ends before its last frame (cut short)\n";
    return 2;
  }
  out << "replay: the game ran as recorded, " << player.frame() << " frames\n";
  return 0;
}
