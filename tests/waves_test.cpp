// The wave rule, the best score and the milestone skins, and the built-in player.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/Program.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/ui.h"
#include "test_game.h"

using nlohmann::json;

namespace {

class WavesTest : public ::testing::Test {
 protected:
  void SetUp() override { game = std::make_unique<TestGame>(); }
  GameData& data() { return DataManager::Instance().gameData(); }
  GameManager& gm() { return GameManager::Instance(); }
  // Runs n fixed updates back to back with no frames between them.
  void Steps(int n) {  // physics steps at home, where the wave and best score still run
    for (int i = 0; i < n; ++i) gm().FixedUpdate();
  }
  int Count(const std::vector<int>& v, int x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
  }

  std::unique_ptr<TestGame> game;
};

// The wave goes up when the rows generated pass ten times the current wave: 10 rows leave wave 1
// alone, while 11 make it 2 and 21 make it 3.
TEST_F(WavesTest, TheWaveRisesAfterTheEleventhRowOfTheFirstWaveAndEveryTenthAfter) {
  struct Case {
    int generated;
    int expectedWave;
  };
  for (const Case& c : {Case{10, 1}, Case{11, 2}, Case{20, 2}, Case{21, 3}, Case{31, 4}}) {
    data().currentWave = 1;
    data().generatedNumCube = c.generated;
    // The case with 31 rows needs three increases, from 1 to 4; the two steps left over show that
    // the wave then stays put.
    Steps(5);  // one increase per step, so the wave catches up one step at a time
    EXPECT_EQ(data().currentWave, c.expectedWave) << c.generated;
  }
  data().currentWave = 1;
  data().generatedNumCube = 31;
  Steps(1);
  EXPECT_EQ(data().currentWave, 2);  // at most one increase per step
  EXPECT_EQ(data().exNumStage, 1);
}

// The best score has to climb from 19 to 20 during play for skin 1 to be granted. Three steps are
// run so that a repeated grant would show up as a count above 1.
TEST_F(WavesTest, ReachingAMilestoneGrantsItsSkinOnceWithItsAlerts) {
  data().BestScore = 19;
  data().currentWave = 20;
  Steps(3);
  EXPECT_EQ(data().BestScore, 20);
  EXPECT_EQ(Count(data().haveBalls, 1), 1);
  EXPECT_TRUE(data().isNewSkin);
  const json state = game->State();
  EXPECT_TRUE(game->Visible(state, "AlertPanel"));
  EXPECT_TRUE(game->Visible(state, "AlertPanel2"));
  EXPECT_EQ(state["ui"]["AlertText"]["text"], "You got a new Ball!");
  EXPECT_EQ(state["ui"]["AlertText2"]["text"], "Change a ball at home !! \n Be more powerful");
  EXPECT_TRUE(gm().AlertSkin->activeSelf());
  // The two alerts close separately: the first is gone by 3.6 s while the second still shows, and
  // the second is gone by 5.1 s.
  game->Advance(3.6);
  EXPECT_FALSE(game->Visible(game->State(), "AlertPanel"));
  EXPECT_TRUE(game->Visible(game->State(), "AlertPanel2"));
  game->Advance(1.5);
  EXPECT_FALSE(game->Visible(game->State(), "AlertPanel2"));
}

TEST_F(WavesTest, NoSkinOutsideTheBandsOrWhenAlreadyOwned) {
  struct Case {
    int best;
    std::vector<int> owned;
    int skin;  // the skin the band would grant (0: none)
  };
  // Covers a best score of 300 with its skins owned, 19 as the last score before the first
  // milestone, and 100 and 299 with skins 5 and 14 already in the list.
  for (const Case& c : {Case{300, {0, 15, 16, 17}, 0}, Case{19, {0}, 0}, Case{100, {0, 5}, 5},
                        Case{299, {0, 14}, 14}}) {
    data().BestScore = c.best;
    // A wave below the best score keeps the best where the case put it.
    data().currentWave = 1;
    data().haveBalls = c.owned;
    data().isNewSkin = false;
    Steps(2);
    // The whole list is compared, so a duplicate entry would fail as well as a new one.
    EXPECT_EQ(data().haveBalls, c.owned) << c.best;
    EXPECT_FALSE(data().isNewSkin) << c.best;
  }
}

TEST_F(WavesTest, TheBestScoreFollowsTheWaveAndTheLabelsShowThem) {
  data().BestScore = 3;
  data().currentWave = 7;
  Steps(1);
  EXPECT_EQ(data().BestScore, 7);
  data().currentWave = 2;
  Steps(1);
  EXPECT_EQ(data().BestScore, 7);  // it never falls during play
  const json ui = game->State()["ui"];
  EXPECT_EQ(ui.contains("BestScore"), false);  // the play labels are hidden at home
  EXPECT_EQ(*gf::TextOf(*gm().BestScore), "7");
  EXPECT_EQ(*gf::TextOf(*gm().Wave), "2");
}

// The same call is made twice: without the flag it leaves isTriggerd1 false even a second later,
// with the flag it sets isTriggerd1 at once and uses the flag up.
TEST_F(WavesTest, ReturningFromTheWarpNeedsTheWarpToHaveStarted) {
  data().isWarpStart = false;
  gm().WarpControl(false);
  game->Advance(1);
  EXPECT_FALSE(game->State()["game"]["isTriggerd1"]);
  data().isWarpStart = true;
  gm().WarpControl(false);
  EXPECT_FALSE(data().isWarpStart);
  EXPECT_TRUE(gm().isTriggerd1);
}

// Runs the program in this process on string streams and returns one line per game. The caller's
// directory holds both the data and the cloud, so runs given different directories share no saved
// records.
std::vector<std::string> BotSummaries(const std::filesystem::path& dataDir) {
  std::istringstream in;
  std::ostringstream out, err;
  const int status = RunProgram({"--headless", "--bot", "--games", "3", "--seed", "1", "--data-dir",
                                 dataDir.string(), "--cloud", (dataDir / "cloud").string()},
                                in, out, err);
  EXPECT_EQ(status, 0) << err.str();
  std::vector<std::string> summaries;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("game ", 0) != 0) continue;
    // The wall time differs from run to run; everything before it must not.
    summaries.push_back(line.substr(0, line.find(" | wall time")));
  }
  return summaries;
}

TEST(BotTest, PlaysThreeWholeGamesAndTheSameSeedGivesTheSameGames) {
  TempDir first, second;
  const std::vector<std::string> a = BotSummaries(first.path());
  // Must hold before the comparison below, since two empty lists would also be equal.
  ASSERT_EQ(a.size(), 3u);
  for (const std::string& s : a) EXPECT_NE(s.find("rows"), std::string::npos) << s;
  EXPECT_EQ(BotSummaries(second.path()), a);
}

}  // namespace
