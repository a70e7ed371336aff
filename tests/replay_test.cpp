// Replay files: a run written with --record plays back with --replay to the same final state; a
// replay that no longer matches names the frame where the runs part; a file from another version
// or a damaged one is refused.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "platform/random.h"
#include "shell_run.h"
#include "test_game.h"

namespace fs = std::filesystem;

namespace {

// The game with `args`, its standard output and error together.
ShellRun Game(const std::string& args) {
  // The shell splits `args`, so callers quote their paths. Merging the error stream into the
  // output lets the tests count every line the game prints.
  return ShellOnce(std::string(GF_BINARY) + " " + args + " 2>&1");
}

// A file that cannot be opened gives an empty list, not an error, so callers check what they need
// from it.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Replaces what the file held and ends each line with a newline; an empty list leaves an empty
// file.
void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file);
  for (const auto& line : lines) out << line << '\n';
}

class ReplayTest : public ::testing::Test {
 protected:
  fs::path At(const std::string& name) const { return dir_.path() / name; }
  // Single quotes keep the shell from splitting or expanding the path, which must hold no single
  // quote itself.
  std::string Quoted(const std::string& name) const {
    std::string quoted = At(name).string();
    quoted.insert(quoted.begin(), '\'');
    quoted.push_back('\'');
    return quoted;
  }

  // Records a headless run of `n` frames from a fresh data directory into run.jsonl.
  void RecordFrames(int n) {
    WriteLines(At("script.jsonl"), {R"({"do":"frames","n":)" + std::to_string(n) + "}"});
    ASSERT_EQ(Game("--headless --data-dir " + Quoted("data") + " --script " +
                   Quoted("script.jsonl") + " --record " + Quoted("run.jsonl"))
                  .status,
              0);
  }

  TempDir dir_;
};

}  // namespace

TEST_F(ReplayTest, RecordedBotGamesPlayBackToTheSameState) {
  const ShellRun recorded = Game("--headless --bot --games 2 --seed 11 --data-dir " +
                                 Quoted("data") + " --record " + Quoted("bot.jsonl"));
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  // No seed, game count or data directory is passed: the replay has to get its starting state from
  // the recording.
  const ShellRun replayed = Game("--headless --replay " + Quoted("bot.jsonl"));
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_NE(replayed.out.find("ran as recorded"), std::string::npos) << replayed.out;
}

TEST_F(ReplayTest, AScriptedRunFromASaveFilePlaysBackWithoutTouchingThePlayersSave) {
  // Opening a file for writing does not create its directory, so it has to exist before the save
  // is written.
  fs::create_directories(At("data"));
  const std::string save = R"({"BestScore":45,"haveBalls":[0,15,16,17,1],"selectedTurret":5})";
  WriteLines(At("data") / "m_Glimmerfort_data.json", {save});
  // Beyond presses, the script moves the joystick, sets a record field directly and pauses the
  // app, so the recording has to carry all of these.
  WriteLines(
      At("script.jsonl"),
      {R"({"do":"press","control":"PlayButton"})", R"({"do":"advance","seconds":3})",
       R"({"do":"press","control":"SkillCard1"})", R"({"do":"joystick","x":0.5})",
       R"({"do":"advance","seconds":4})", R"({"do":"set","path":"record.currentWave","value":9})",
       R"({"do":"state"})", R"({"do":"release"})", R"({"do":"app","event":"pause"})",
       R"({"do":"advance","seconds":1})"});
  const ShellRun recorded = Game("--headless --seed 4 --data-dir " + Quoted("data") + " --script " +
                                 Quoted("script.jsonl") + " --record " + Quoted("run.jsonl"));
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  // The recorded run may itself change the save, so the replay is compared with the file as that
  // run left it, not with `save`.
  const std::string saveAfterRun = ReadFile(At("data") / "m_Glimmerfort_data.json");

  const ShellRun replayed = Game("--headless --replay " + Quoted("run.jsonl"));
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_EQ(ReadFile(At("data") / "m_Glimmerfort_data.json"), saveAfterRun);
}

TEST_F(ReplayTest, AReplayThatPartsFromItsRecordingNamesTheFrame) {
  WriteLines(At("script.jsonl"),
             {R"({"do":"press","control":"PlayButton"})", R"({"do":"advance","seconds":3})",
              R"({"do":"press","control":"SkillCard0"})", R"({"do":"advance","seconds":5})"});
  ASSERT_EQ(Game("--headless --seed 2 --data-dir " + Quoted("data") + " --script " +
                 Quoted("script.jsonl") + " --record " + Quoted("run.jsonl"))
                .status,
            0);
  // Without the pick of a card the game stays on the skill panel: the next checkpoint differs.
  std::vector<std::string> lines = Lines(At("run.jsonl"));
  // Only the lines naming the card go; the rest stay as recorded, so the replay meets checkpoints
  // from a run that did pick it.
  std::erase_if(lines,
                [](const std::string& l) { return l.find("SkillCard0") != std::string::npos; });
  WriteLines(At("edited.jsonl"), lines);
  const ShellRun replayed = Game("--headless --replay " + Quoted("edited.jsonl"));
  // The exit status tells the outcomes apart: 0 for a matching replay, 1 for one that parts from
  // its recording, 2 for a file that is refused.
  EXPECT_EQ(replayed.status, 1) << replayed.out;
  EXPECT_NE(replayed.out.find("parts from its recording at frame "), std::string::npos)
      << replayed.out;
  // One newline in the merged output means the message is the only line printed.
  EXPECT_EQ(std::count(replayed.out.begin(), replayed.out.end(), '\n'), 1) << replayed.out;
}

// Closing the window stops a replay before its end: neither a run that parts from its recording
// nor a damaged file, and said so, with a status of its own.
TEST_F(ReplayTest, AReplayStoppedBeforeItsEndSaysSoWithAStatusOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(RecordFrames(130));
  TestGame game;
  ReplayHost host;
  int shown = 0;
  // As a window does once the player has closed it.
  host.runFrame = [&](gf::Engine& engine, double seconds) {
    engine.RunFrame(seconds);
    return ++shown < 40;
  };
  std::ostringstream out, err;
  EXPECT_EQ(PlayReplay(At("run.jsonl").string(), game.engine(), host, out, err), 3);
  const std::string said = err.str();
  EXPECT_NE(said.find("the replay was stopped before its end, at frame 40"), std::string::npos)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(out.str().empty());
}

// A run recorded over a damaged save started from a new record, the damaged file kept aside; its
// replay starts the same way.
TEST_F(ReplayTest, ARunRecordedOverADamagedSavePlaysBack) {
  fs::create_directories(At("data"));
  WriteLines(At("data") / "m_Glimmerfort_data.json", {R"({"BestScore":)"});
  WriteLines(At("script.jsonl"),
             {R"({"do":"press","control":"PlayButton"})", R"({"do":"advance","seconds":2})"});
  const ShellRun recorded = Game("--headless --seed 5 --data-dir " + Quoted("data") + " --script " +
                                 Quoted("script.jsonl") + " --record " + Quoted("run.jsonl"));
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  const ShellRun replayed = Game("--headless --replay " + Quoted("run.jsonl"));
  EXPECT_EQ(replayed.status, 0) << replayed.out;
}

TEST_F(ReplayTest, FilesFromAnotherVersionOrDamagedAreRefused) {
  ASSERT_NO_FATAL_FAILURE(RecordFrames(130));
  const std::vector<std::string> lines = Lines(At("run.jsonl"));
  ASSERT_GE(lines.size(), 3u);

  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* says;
  };
  const size_t version = lines[0].find("\"version\":\"") + 11;
  const std::string otherVersion = lines[0].substr(0, version) + "9" + lines[0].substr(version);
  nlohmann::ordered_json header = nlohmann::ordered_json::parse(lines[0]);
  header["save"] = R"({"BestScore":)";
  const std::string damagedSave = header.dump();
  const std::vector<Case> cases = {
      {"other version", {otherVersion, lines[1], lines.back()}, "recorded by version 9"},
      {"not a replay", {R"({"do":"state"})"}, "not a Glimmerfort replay"},
      {"not JSON", {lines[0], "{{{"}, "line 2 is not a JSON object"},
      {"cut short", {lines[0], lines[1]}, "cut short"},
      {"bad event", {lines[0], R"({"f":"soon","click":"PlayButton"})"}, "not a replay event"},
      {"empty", {}, "cannot read the replay file"},
      {"damaged save", {damagedSave, lines[1], lines.back()}, "its save file is damaged"},
  };
  for (const Case& c : cases) {
    WriteLines(At("case.jsonl"), c.lines);
    const ShellRun run = Game("--headless --replay " + Quoted("case.jsonl"));
    EXPECT_EQ(run.status, 2) << c.name << ": " << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << ": " << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.name;
  }
}

// A recording kept within a size (the last game's, always on) stops at a checkpoint past that
// size with an end line saying so; played back, the game is checked up to that frame.
TEST_F(ReplayTest, ARecordingCutAtItsSizeLimitPlaysBackUpToTheCut) {
  constexpr uint64_t kSeed = 8;
  constexpr size_t kLimit = 800;
  {
    gf::Rng().Seed(kSeed);
    // Set up as a run of the program is: the games service starts empty.
    TestGame game(At("data"), WithGamesService(At("data") / "cloud", At("data")));
    std::string error;
    auto recorder = ReplayRecorder::Start(At("cut.jsonl").string(), game.engine(), kSeed,
                                          std::nullopt, true, false, &error);
    ASSERT_TRUE(recorder) << error;
    recorder->Attach(game.runner());
    recorder->SetSizeLimit(kLimit);
    game.Press("PlayButton");
    for (int second = 0; second < 30; ++second) {
      game.Do({{"do", "joystick"}, {"x", second % 3 == 0 ? 0.6 : -0.4}});
      game.Advance(1);
    }
    game.engine().Quit();
    ASSERT_TRUE(recorder->Finish(&error)) << error;
  }
  const std::vector<std::string> lines = Lines(At("cut.jsonl"));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"cut\":true"), std::string::npos) << lines.back();
  EXPECT_LT(fs::file_size(At("cut.jsonl")), 2 * kLimit);
  const ShellRun replayed = Game("--headless --replay " + Quoted("cut.jsonl"));
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_NE(replayed.out.find("ran as recorded"), std::string::npos) << replayed.out;
}
