// The scenario runner's contract: one answer per line, errors that change nothing, the program's
// exit statuses.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "app/Program.h"
#include "app/Replay.h"
#include "app/Version.h"
#include "game/GameManager.h"
#include "game/Settings.h"
#include "platform/desktop/Interface.h"
#include "shell_run.h"
#include "test_game.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

TEST(ScenarioRunnerTest, BadLinesAreAnsweredWithAnErrorAndChangeNothing) {
  TestGame game;
  const json before = game.State();
  std::vector<std::string> bad = {
      "not json",
      "[1,2]",
      R"({"no":"do"})",
      R"({"do":"dance"})",
      R"({"do":"frames"})",
      R"({"do":"frames","n":-3})",
      R"({"do":"frames","n":"ten"})",
      R"({"do":"advance","seconds":"soon"})",
      R"({"do":"press"})",
      R"({"do":"press","control":"NoSuchControl"})",
      R"({"do":"press","control":"HomePanel"})",
      R"({"do":"press","control":"ResumeButton"})",
      R"({"do":"joystick"})",
      R"({"do":"app","event":"explode"})",
      R"({"do":"set","path":"record.BestScore","value":"high"})",
      R"({"do":"set","path":"record.noSuchField","value":1})",
      R"({"do":"set","path":"game.noSuchFlag","value":true})",
      R"({"do":"set","path":"game.direction","value":[1,2]})",
      R"({"do":"set","path":"elsewhere.x","value":1})",
      R"({"do":"screenshot","file":"x.png"})",
      R"({"do":"set","path":"record.BestScore","value":1e999})",
      R"({"do":"set","path":"game.CubeVelocity","value":1e300})",
      R"({"do":"set","path":"game.direction","value":[0,0,-1e39]})",
  };
  // A value nested far deeper than a recursive walk could take.
  const std::string deep = std::string(500'000, '[') + std::string(500'000, ']');
  for (const char* field : {"BestScore", "haveBalls", "skillList"})
    bad.push_back(std::string(R"({"do":"set","path":"record.)") + field + R"(","value":)" + deep +
                  "}");
  for (const std::string& line : bad) {
    const json answer = json::parse(game.runner().Execute(line));
    EXPECT_FALSE(answer["ok"]) << line;
    EXPECT_TRUE(answer["error"].is_string()) << line;
  }
  EXPECT_EQ(
      json::parse(game.runner().Execute(R"({"do":"press","control":"ResumeButton"})"))["error"],
      "not visible");
  EXPECT_EQ(game.runner().Execute("   "), "");
  json after = game.State();
  EXPECT_EQ(after["record"], before["record"]);
  EXPECT_EQ(after["frame"], before["frame"]);
}

TEST(ScenarioRunnerTest, SetChangesRecordAndControllerValues) {
  TestGame game;
  game.SetRecord("BestScore", 17);
  game.SetGame("CubeVelocity", 2.5);
  game.SetGame("direction", {0.6, 0, -0.8});
  const json state = game.State();
  EXPECT_EQ(state["record"]["BestScore"], 17);
  EXPECT_EQ(state["game"]["CubeVelocity"], 2.5);
  EXPECT_EQ(state["game"]["direction"], json::array({0.6, 0.0, -0.8}));
}

TEST(ScenarioRunnerTest, StateReportsLogAndSoundsOnce) {
  TestGame game;
  game.State();
  game.Press("PlayButton");
  json state = game.State();
  ASSERT_FALSE(state["log"].empty());
  EXPECT_EQ(state["sounds"], json::array({{{"source", "music"}, {"clip", "music_play"}}}));
  state = game.State();
  EXPECT_TRUE(state["log"].empty());
  EXPECT_TRUE(state["sounds"].empty());
}

TEST(ScenarioRunnerTest, PressTimesClicksSeveralTimesInOneFrame) {
  TestGame game;
  const json state0 = game.State();
  // The first click hides the home panel, so the second one of the same frame misses it.
  const json answer = game.Do({{"do", "press"}, {"control", "PlayButton"}, {"times", 2}});
  EXPECT_EQ(answer["clicked"], 1);
  const json state = game.State();
  EXPECT_EQ(state["frame"], state0["frame"]);
  EXPECT_EQ(state["record"]["numPlayCount"], 1);
}

// The window passes over a control whose look has faded out; the runner answers for what is
// shown, as before: the pause button at game over is faded, shown, and pressed.
TEST(ScenarioRunnerTest, AShownControlIsPressedEvenWhenTheWindowWouldPassOverIt) {
  TestGame game;
  game.Press("PlayButton");
  game.Advance(2.3);
  game.Press("SkillCard0");
  game.Advance(1);
  GameManager& gm = GameManager::Instance();
  gm.GameOver();
  game.Frames(1);
  ASSERT_TRUE(game.Visible(game.State(), "PauseButton"));
  EXPECT_TRUE(gf::desktop::FadedOut(*gm.PauseButton));
  game.Press("PauseButton");  // answered ok
  EXPECT_TRUE(game.Visible(game.State(), "GameOverPannel")) << "the press changes nothing";
}

struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the whole program in this process on string streams, so a script of "-" reads `input`, and
// the default empty input gives it no lines.
ProgramRun RunGame(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunProgram(args, in, out, err);
  return {status, out.str(), err.str()};
}

// Removes every copy of `path` from `text`: a message's length is its own, whatever the
// length of a path it names.
std::string WithoutPath(std::string text, const std::string& path) {
  for (size_t at; (at = text.find(path)) != std::string::npos;) text.erase(at, path.size());
  return text;
}

TEST(ProgramTest, BadOptionsAndUnusableFilesEndWithStatusTwoAndOneLine) {
  TempDir top;
  // A long temporary directory (a long TMPDIR) makes no message too long.
  const fs::path root = top.path() / std::string(150, 'd');
  fs::create_directories(root);
  const std::string data = root.string();
  std::ofstream(root / "plain-file") << "x";
  std::vector<std::vector<std::string>> cases = {
      {"--headless", "--no-such-option"},
      {"--headless", "--seed", "many"},
      {"--headless", "--script", (root / "missing.jsonl").string(), "--data-dir", data},
      {"--headless", "--script", "-", "--data-dir", (root / "plain-file").string()},
      {"--games", "3"},
      {"--headless", "--script", data, "--data-dir", data},
      // Timing frames needs a window and a script file to set the scene up.
      {"--headless", "--bench-frames", "10", "--script", "-", "--data-dir", data},
      {"--headless", "--bench-frames", "0", "--data-dir", data},
      // Without a window there is no frame to write.
      {"--headless", "--frames", "1", "--screenshot", (root / "shot.png").string(), "--data-dir",
       data},
  };
  // Numbers that are not finite, out of range or of the wrong kind, and what the refusal says;
  // --games 1 ends the run should one of them be taken.
  const std::vector<std::array<std::string, 3>> numbers = {
      {"--seconds", "nan", "not a positive"},   {"--seconds", "inf", "not a positive"},
      {"--seconds", "1e400", "too large"},      {"--seconds", "0", "not a positive"},
      {"--seconds", "-1", "not a positive"},    {"--seconds", "0x10", "not a positive"},
      {"--games", "0", "not a whole number"},   {"--games", "-2", "not a whole number"},
      {"--games", "1.5", "not a whole number"}, {"--seed", "-1", "not a whole number"},
      {"--seed", "nan", "not a whole number"},  {"--seed", "99999999999999999999999", "too large"},
      {"--frames", "-1", "not a whole number"}, {"--frames", "nan", "not a whole number"},
      {"--frames", "99999999999", "too large"},
  };
  std::vector<std::string> says(cases.size());
  for (const auto& [option, value, refusal] : numbers) {
    cases.push_back({"--headless", "--bot", "--games", "1", option, value, "--data-dir", data});
    says.push_back(refusal);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& args = cases[i];
    const ProgramRun r = RunGame(args);
    std::string what;
    for (const std::string& arg : args) what += arg + " ";
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_LT(WithoutPath(r.err, data).size(), 200u) << r.err;
    EXPECT_NE(r.err.find(says[i]), std::string::npos) << what << ": " << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_FALSE(fs::exists(root / "shot.png"));
}

// Two processes on one save: the one started second must not run, or its quit would write back
// the record it loaded over whatever the first one saved since.
TEST(ProgramTest, ASecondProcessOnADataDirectoryInUseRefusesToStart) {
  TempDir dir;
  const std::string data = (dir.path() / "data").string();
  const std::string common = " --headless --data-dir " + data + " --cloud " +
                             (dir.path() / "cloud").string() + " --seed 1";
  const fs::path firstOut = dir.path() / "first.out";
  FILE* first = popen(
      (std::string(GF_BINARY) + common + " --script - > " + firstOut.string() + " 2>&1").c_str(),
      "w");
  ASSERT_TRUE(first);
  // Its first answer shows it has started, the data directory taken.
  std::fputs("{\"do\":\"state\"}\n", first);
  std::fflush(first);
  for (int i = 0; i < 600 && ReadFile(firstOut).find('\n') == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(ReadFile(firstOut).find('\n'), std::string::npos) << "the first process never answered";

  const ShellRun second = ShellOnce(std::string(GF_BINARY) + common + " --frames 1 2>&1");
  EXPECT_EQ(second.status, 2) << second.out;
  EXPECT_EQ(std::count(second.out.begin(), second.out.end(), '\n'), 1) << second.out;
  EXPECT_NE(second.out.find("cannot use data directory " + data + ": it is in use"),
            std::string::npos)
      << second.out;

  std::fputs("{\"do\":\"set\",\"path\":\"record.BestScore\",\"value\":500}\n", first);
  EXPECT_EQ(pclose(first), 0) << ReadFile(firstOut);
  // Once the first has ended, the directory is free again and its save is the one kept.
  const ShellRun after = ShellOnce(std::string(GF_BINARY) + common + " --frames 1 2>&1");
  EXPECT_EQ(after.status, 0) << after.out;
  EXPECT_EQ(json::parse(ReadFile(fs::path(data) / "m_Glimmerfort_data.json"))["BestScore"], 500);
}

// Starts and saves killed before their rename leave a temporary file of a process long gone
// beside each file the game replaces; the next start removes them all, and nothing else.
TEST(ProgramTest, AStartRemovesTheTemporariesThatKilledWritesLeft) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  // The temporary a write of `file` leaves, by a process id no process has. Appended piece by
  // piece: GCC 12 takes a string put before a temporary one for a copy that may overlap itself
  // (a false -Wrestrict).
  const auto temporaryOf = [&data](std::string_view file, size_t n) {
    return data /
           std::string(".").append(file).append(".tmp-2147483646-").append(std::to_string(n));
  };
  std::vector<fs::path> leftovers;
  for (const char* name : {".glimmerfort-write-test", "m_Glimmerfort_data.json",
                           "m_Glimmerfort_settings.json", "driver-cache.bin"}) {
    leftovers.push_back(temporaryOf(name, leftovers.size()));
    std::ofstream(leftovers.back()) << "cut short";
  }
  const fs::path foreign = temporaryOf("notes.txt", 0);
  std::ofstream(foreign) << "not the game's";
  const ProgramRun r = RunGame({"--headless", "--frames", "1", "--data-dir", data.string(),
                                "--cloud", (dir.path() / "cloud").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
  EXPECT_TRUE(fs::exists(foreign));
}

TEST(ProgramTest, VersionAndHelpAnswerOnStandardOutputAndExitZero) {
  const ProgramRun version = RunGame({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("glimmerfort ") + GameVersion() + "\n");
  EXPECT_EQ(ReplayVersion(), std::string(GameVersion()));

  const ProgramRun help = RunGame({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.err.empty());
  for (const char* named :
       {"--script FILE", "--data-dir DIR", "--seed N", "--frames N", "--seconds S", "--version",
        "Escape", "F3", "m_Glimmerfort_data.json", "driver-cache.bin", "last-game.jsonl",
        "XDG_CONFIG_HOME", "XDG_STATE_HOME", "GLIMMERFORT_STARTUP_TRACE"})
    EXPECT_NE(help.out.find(named), std::string::npos) << named << " missing from\n" << help.out;
}

// Sets XDG folders and HOME for one test and puts the environment back afterwards.
class ProgramFoldersTest : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                               "XDG_STATE_HOME", "HOME"};
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::setenv(name, (dir_.path() / name).c_str(), 1);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }
  std::filesystem::path Home(const char* variable) const {
    return dir_.path() / variable / "glimmerfort";
  }
  TempDir dir_;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each kind of file goes to its own XDG folder: the save and the cloud folder to the data home,
// the settings to the config home, the log to the state home; with --data-dir all go there.
TEST_F(ProgramFoldersTest, FilesGoToTheirXdgFoldersOrAllIntoTheDataDirectory) {
  std::string script;
  for (const char* line :
       {R"({"do":"press","control":"PlayButton"})", R"({"do":"advance","seconds":2.3})",
        R"({"do":"press","control":"SkillCard0"})", R"({"do":"press","control":"PauseButton"})",
        R"({"do":"press","control":"ReducedMotionToggle"})"})
    script += std::string(line) + "\n";
  ASSERT_EQ(RunGame({"--headless", "--script", "-", "--seed", "1"}, script).status, 0);
  EXPECT_TRUE(std::filesystem::exists(Home("XDG_DATA_HOME") / "m_Glimmerfort_data.json"));
  EXPECT_TRUE(std::filesystem::is_directory(Home("XDG_DATA_HOME") / "cloud"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "XDG_DATA_HOME" / "glimmerfort-cloud"));
  EXPECT_TRUE(std::filesystem::exists(Home("XDG_CONFIG_HOME") / kSettingsFileName));
  EXPECT_FALSE(std::filesystem::exists(Home("XDG_DATA_HOME") / kSettingsFileName));
  const std::string log = ReadFile(Home("XDG_STATE_HOME") / "glimmerfort.log");
  EXPECT_NE(log.find(std::string("glimmerfort ") + GameVersion()), std::string::npos) << log;
  EXPECT_EQ(log.find("glimmerfort "), log.find("] ") + 2) << "the version heads the log\n" << log;

  const std::filesystem::path data = dir_.path() / "together";
  ASSERT_EQ(RunGame({"--headless", "--script", "-", "--data-dir", data.string()}, script).status,
            0);
  for (const char* file :
       {"m_Glimmerfort_data.json", kSettingsFileName, "glimmerfort.log", "cloud"})
    EXPECT_TRUE(std::filesystem::exists(data / file)) << file;
}

// Each run starts a log of its own; the two runs before it are kept, older ones go.
TEST_F(ProgramFoldersTest, TheLogKeepsTheLastThreeRuns) {
  const std::string data = (dir_.path() / "data").string();
  for (int run = 0; run < 5; ++run)
    ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--data-dir", data}).status, 0);
  std::vector<std::string> logs;
  for (const auto& entry : std::filesystem::directory_iterator(data))
    if (entry.path().filename().string().find(".log") != std::string::npos)
      logs.push_back(entry.path().filename());
  std::sort(logs.begin(), logs.end());
  EXPECT_EQ(logs, (std::vector<std::string>{"glimmerfort.1.log", "glimmerfort.2.log",
                                            "glimmerfort.log"}));
}

// A file-size limit below the save's size makes the save's write fail, as a full disk does: the
// run goes on with a warning and the old save stays, whole, with nothing left beside it.
TEST(ProgramTest, AWriteCutShortByAFileSizeLimitIsAWarningAndTheOldSaveStays) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  const std::string run = std::string(GF_BINARY) + " --headless --script - --data-dir " +
                          data.string() + " --cloud " + (dir.path() / "cloud").string();
  const std::string setBest = R"({"do":"set","path":"record.BestScore","value":)";
  ASSERT_EQ(ShellOnce("echo '" + setBest + "500}' | " + run).status, 0);
  const std::string saved = ReadFile(data / "m_Glimmerfort_data.json");
  ASSERT_GT(saved.size(), 1024u);  // the limit below must cut the next save short
  // bash counts the limit in KiB.
  const ShellRun limited =
      ShellOnce("bash -c \"ulimit -f 1; echo '" + setBest + "600}' | " + run + "\" 2>&1");
  EXPECT_EQ(limited.status, 0) << limited.out;
  EXPECT_NE(limited.out.find("save failed"), std::string::npos) << limited.out;
  EXPECT_EQ(ReadFile(data / "m_Glimmerfort_data.json"), saved);
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(ProgramTest, ScriptFromStandardInputAnswersEveryLineAndWritesTheRecord) {
  TempDir dir;
  const ProgramRun r = RunGame({"--headless", "--script", "-", "--data-dir", dir.path().string(),
                                "--cloud", (dir.path() / "cloud").string(), "--seed", "1"},
                               "{\"do\":\"press\",\"control\":\"PlayButton\"}\n\n"
                               "{\"do\":\"advance\",\"seconds\":1}\nbroken\n");
  // A failed line is reported in its own answer and leaves the exit status at 0.
  EXPECT_EQ(r.status, 0);
  std::istringstream lines(r.out);
  std::string line;
  std::vector<bool> oks;
  while (std::getline(lines, line)) oks.push_back(json::parse(line)["ok"]);
  // Four lines went in and three answers come out, as the empty one gets none.
  EXPECT_EQ(oks, (std::vector<bool>{true, true, false}));
  // RunGame has returned by now, so the record must be on disk when the program ends, even with a
  // game still in play.
  const json saved = json::parse(ReadFile(dir.path() / "m_Glimmerfort_data.json"));
  EXPECT_EQ(saved["numPlayCount"], 1);
  EXPECT_TRUE(saved["isGamePlaying"]);
}

// The README's example does what the README says: every command is answered ok but the press
// of a control that does not exist, and the game ends up in play with the one skill taken.
TEST(ProgramTest, ReadmeExampleScriptDoesWhatTheReadmeSays) {
  TempDir dir;
  std::ifstream script(std::string(GF_SOURCE_DIR) + "/examples/first-game.jsonl");
  ASSERT_TRUE(script);
  const std::string text(std::istreambuf_iterator<char>(script), {});
  const ProgramRun r = RunGame({"--headless", "--script", "-", "--data-dir", dir.path().string(),
                                "--cloud", (dir.path() / "cloud").string(), "--seed", "1"},
                               text);
  EXPECT_EQ(r.status, 0);
  std::istringstream commands(text), answers(r.out);
  std::vector<json> states;
  for (std::string command, answer; std::getline(commands, command);) {
    ASSERT_TRUE(std::getline(answers, answer)) << "no answer to " << command;
    const json said = json::parse(answer);
    const bool bad = command.find("NoSuchButton") != std::string::npos;
    EXPECT_EQ(said["ok"], !bad) << command << " -> " << answer;
    if (said.contains("state")) states.push_back(said["state"]);
  }
  ASSERT_EQ(states.size(), 2u);
  const auto visible = [](const json& state, const char* name) {
    return std::find(state["visible"].begin(), state["visible"].end(), name) !=
           state["visible"].end();
  };
  EXPECT_TRUE(visible(states[0], "PlayButton"));
  EXPECT_EQ(states[1]["record"]["upgradeHistory"].size(), 1u);  // the skill taken
  EXPECT_TRUE(states[1]["record"]["isGamePlaying"]);
  // Back from the background the game waits under the pause menu, as on a phone.
  EXPECT_TRUE(visible(states[1], "PausePanel"));
}

}  // namespace
