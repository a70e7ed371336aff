// Save files that are valid but odd, or something other than a file, at start-up: the game starts,
// and no progress that the player had is thrown away.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "test_game.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Also the stem of other names: a ".damaged" suffix marks a save set aside, and a leading dot with
// ".tmp-" marks one still being written.
const std::string kSaveName = "m_Glimmerfort_data.json";

class SaveFileTest : public ::testing::Test {
 protected:
  fs::path SavePath() const { return dir.path() / kSaveName; }
  void WriteSave(const std::string& text) { std::ofstream(SavePath(), std::ios::binary) << text; }
  static std::vector<std::string> Warnings(const json& state) {
    std::vector<std::string> texts;
    for (const auto& line : state["log"])
      if (line["level"] == "warning") texts.push_back(line["text"]);
    return texts;
  }
  // The names in the data directory that start with `prefix`.
  std::vector<fs::path> EntriesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
  }

  TempDir dir;
};

TEST_F(SaveFileTest, AValueNoFieldCanHoldCostsOnlyItsOwnKey) {
  const std::string deep = std::string(500'000, '[') + std::string(500'000, ']');
  // 1e999 is beyond the range of a double, and the nested array would exhaust the stack of a
  // recursive parser. Good keys sit on both sides of the bad one, so reading has to go on after
  // it.
  for (const std::string& bad : {std::string("1e999"), std::string("-1e999"), deep}) {
    WriteSave(R"({"numPlayCount":5,"BestScore":)" + bad + R"(,"haveBalls":[0,3]})");
    {
      TestGame game(dir.path());
      const json state = game.State();
      EXPECT_EQ(state["record"]["BestScore"], 0);
      EXPECT_EQ(state["record"]["numPlayCount"], 5);
      EXPECT_EQ(state["record"]["haveBalls"], json::array({0, 3}));
      const auto warnings = Warnings(state);
      ASSERT_EQ(warnings.size(), 1u) << bad.substr(0, 10);
      EXPECT_NE(warnings[0].find("BestScore"), std::string::npos) << warnings[0];
      game.Do({{"do", "app"}, {"event", "quit"}});
    }
    // Read only after the quit event and the end of the game's scope. In the 1e999 rounds the
    // original text would make json::parse throw, so this also shows that the file was rewritten.
    EXPECT_EQ(json::parse(ReadFile(SavePath()))["numPlayCount"], 5);
    EXPECT_TRUE(EntriesStartingWith(kSaveName + ".damaged").empty());
  }
}

// Anything but a file where the save belongs is moved aside, whole, and saves work again.
TEST_F(SaveFileTest, WhatIsNotAFileAtTheSavePathIsKeptAsideAndSavesWork) {
  // Each kind defeats a different plain check: a directory cannot be read as text, opening a fifo
  // for reading blocks until a writer comes, and fs::exists reports a dangling link as absent.
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"directory",
       [&] {
         fs::create_directory(SavePath());
         std::ofstream(SavePath() / "inside.txt") << "kept";
       }},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(SavePath().c_str(), 0600), 0); }},
      {"dangling link", [&] { fs::create_symlink(dir.path() / "nowhere", SavePath()); }},
  };
  for (const auto& [what, make] : cases) {
    // Clears the save and the ".damaged-" entry of the round before, both matched by the prefix;
    // otherwise the count of one below would fail from the second case on.
    for (const fs::path& old : EntriesStartingWith(kSaveName)) fs::remove_all(old);
    make();
    {
      TestGame game(dir.path());
      const json state = game.State();
      EXPECT_EQ(state["record"]["BestScore"], 0) << what;
      ASSERT_EQ(Warnings(state).size(), 1u) << what;
      EXPECT_NE(Warnings(state)[0].find("kept as"), std::string::npos) << Warnings(state)[0];
      game.Do({{"do", "app"}, {"event", "pause"}});
      // State hands out log lines once and the start-up warning was taken above, so a warning here
      // would be a new one, such as a failed save on pause.
      EXPECT_TRUE(Warnings(game.State()).empty()) << what << ": the save must succeed";
    }
    EXPECT_TRUE(fs::is_regular_file(SavePath())) << what;
    const auto aside = EntriesStartingWith(kSaveName + ".damaged-");
    ASSERT_EQ(aside.size(), 1u) << what;
    if (what == "directory") {
      EXPECT_EQ(ReadFile(aside[0] / "inside.txt"), "kept");
    }
  }
}

TEST_F(SaveFileTest, StartRemovesTheTemporaryFilesOfKilledSaves) {
  WriteSave(R"({"BestScore":12})");
  // As a save killed before its rename leaves it: the writer's pid (long gone) and a counter.
  const fs::path leftover = dir.path() / ("." + kSaveName + ".tmp-2147483646-0");
  // Same suffix but another stem, so the removal has to match the save's own name and not just the
  // ".tmp-" pattern.
  const fs::path foreign = dir.path() / ".notes.tmp-2147483646-0";
  std::ofstream(leftover) << R"({"BestScore":1)";
  std::ofstream(foreign) << "not the game's";
  TestGame game(dir.path());
  EXPECT_EQ(game.State()["record"]["BestScore"], 12);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(foreign));
}

// A list far longer than any game makes is an edited or damaged save: it is cut to a length the
// game can carry at every start and save, with a warning, and the rest of the file loads.
TEST_F(SaveFileTest, AnOverlongListIsCutWithAWarning) {
  std::string balls = "[0,15,16,17";
  for (int i = 0; i < 200'000; ++i) balls += ",1";
  WriteSave(R"({"BestScore":40,"haveBalls":)" + balls + R"(],"watchedAds":[0,4]})");
  {
    TestGame game(dir.path());
    const json state = game.State();
    const json& kept = state["record"]["haveBalls"];
    EXPECT_LE(kept.size(), 10'000u);
    EXPECT_GE(kept.size(), 100u);
    EXPECT_EQ(json(std::vector<json>(kept.begin(), kept.begin() + 5)),
              json::array({0, 15, 16, 17, 1}));
    EXPECT_EQ(state["record"]["BestScore"], 40);
    EXPECT_EQ(state["record"]["watchedAds"], json::array({0, 4}));
    const auto warnings = Warnings(state);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("haveBalls"), std::string::npos) << warnings[0];
    game.Do({{"do", "app"}, {"event", "quit"}});
  }
  EXPECT_LT(fs::file_size(SavePath()), 64'000u);
}

// JSON holds no NUL byte: what follows one is part of the file all the same, so a save with one
// is damaged and kept aside whole, never cut short by the next save.
TEST_F(SaveFileTest, ASaveWithANulByteIsKeptAsideWhole) {
  const std::string text = std::string(R"({"BestScore":40})") + '\0' + R"(,"numPlayCount":9})";
  WriteSave(text);
  {
    TestGame game(dir.path());
    const json state = game.State();
    EXPECT_EQ(state["record"]["BestScore"], 0);
    ASSERT_EQ(Warnings(state).size(), 1u);
    EXPECT_NE(Warnings(state)[0].find("kept as"), std::string::npos) << Warnings(state)[0];
    game.Do({{"do", "app"}, {"event", "quit"}});
  }
  const auto aside = EntriesStartingWith(kSaveName + ".damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), text);
}

// A player who keeps the save elsewhere and links to it keeps the link: saves go to its target.
TEST_F(SaveFileTest, ALinkedSaveIsWrittenThroughToItsTarget) {
  const fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directory(elsewhere);
  std::ofstream(elsewhere / "save.json") << R"({"BestScore":12})";
  fs::create_symlink(elsewhere / "save.json", SavePath());
  {
    TestGame game(dir.path());
    EXPECT_EQ(game.State()["record"]["BestScore"], 12);
    game.SetRecord("BestScore", 30);
    game.Do({{"do", "app"}, {"event", "pause"}});
    EXPECT_TRUE(Warnings(game.State()).empty());
  }
  EXPECT_TRUE(fs::is_symlink(SavePath()));
  EXPECT_EQ(json::parse(ReadFile(elsewhere / "save.json"))["BestScore"], 30);
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

}  // namespace
