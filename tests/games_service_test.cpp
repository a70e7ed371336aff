// The games service against its real local implementation: sign-in at start, the cloud copy of
// the best score and its restore, the leaderboard, the review prompt, the failure paths, and two
// data directories sharing one cloud folder as two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/GamesSetup.h"
#include "app/Program.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "services/GPGSManager.h"
#include "standins/CloudStore.h"
#include "standins/LocalGamesService.h"
#include "test_game.h"

using nlohmann::json;

namespace {

std::vector<int> WithDefaultBalls(std::vector<int> gained) {
  std::vector<int> balls = {0, 15, 16, 17};
  balls.insert(balls.end(), gained.begin(), gained.end());
  return balls;
}

bool HasLine(const json& log, const std::string& text) {
  return std::any_of(log.begin(), log.end(), [&](const json& l) { return l["text"] == text; });
}

// One device: a data directory of its own, the shared cloud folder of the account.
class Device {
 public:
  Device(const std::filesystem::path& dataDir, const std::filesystem::path& cloud,
         const std::vector<std::string>& faults = {}) {
    std::filesystem::create_directories(dataDir);
    game_ = std::make_unique<TestGame>(dataDir, [&](gf::Scene& scene) {
      std::string error;
      ASSERT_TRUE(SetUpGamesService(scene, cloud, dataDir, faults, &error)) << error;
    });
  }
  ~Device() {
    if (game_) game_->Do({{"do", "app"}, {"event", "quit"}});
  }

  TestGame& game() { return *game_; }
  GameData& data() { return DataManager::Instance().gameData(); }
  LocalGamesService& service() {
    return *game_->engine().scene().FindComponent<LocalGamesService>();
  }
  json State() { return game_->State(); }
  // Runs frames until the service has delivered everything asked for so far.
  void Settle() {
    for (int i = 0;
         i < 10 && (service().pendingCount() > 0 || GPGSManager::Instance().isProcessing); ++i)
      game_->Frames(1);
    game_->Frames(1);
  }

 private:
  std::unique_ptr<TestGame> game_;
};

// Writes the account's shared copy of the saved game directly, as another device would have.
void WriteSharedSave(const std::filesystem::path& cloud, const std::string& bytes,
                     int64_t playedMs = 0, int64_t lastChangeMs = 1000) {
  std::filesystem::create_directories(cloud);
  std::string error;
  auto store = games::CloudStore::Open(cloud / "cloud.sqlite", &error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->EnsureAccount("Player", &error)) << error;
  ASSERT_TRUE(store->UpdateSave(
      1, GPGSManager::kSaveName,
      [&](const std::optional<games::SavedCopy>& stored) {
        return games::SavedCopy{games::Bytes(bytes.begin(), bytes.end()), "", playedMs,
                                lastChangeMs, (stored ? stored->revision : 0) + 1};
      },
      nullptr, &error))
      << error;
}

class GamesServiceTest : public ::testing::Test {
 protected:
  std::filesystem::path Dir(const std::string& name) { return root.path() / name; }
  TempDir root;
};

TEST_F(GamesServiceTest, ABestScoreMadeOnOneDeviceComesBackOnTheFirstStartOfAnother) {
  {
    Device phone(Dir("phone"), Dir("cloud"));
    phone.Settle();
    EXPECT_TRUE(phone.State()["services"]["signedIn"]);
    EXPECT_FALSE(phone.data().isFirstExecute) << "an empty cloud copy counts as read";
    phone.data().BestScore = 123;
    GameManager::Instance().SaveUserData();
    phone.Settle();
    EXPECT_EQ(phone.State()["services"]["cloudText"], "123");
  }
  Device tablet(Dir("tablet"), Dir("cloud"));
  tablet.Settle();
  // 123 / 20 = 6 steps: skins 1 to 5 come with the restore, skin 6 from the next physics step.
  EXPECT_EQ(tablet.data().BestScore, 123);
  EXPECT_FALSE(tablet.data().isFirstExecute);
  const json state = tablet.State();
  EXPECT_EQ(state["record"]["haveBalls"], json(WithDefaultBalls({1, 2, 3, 4, 5, 6})));
  EXPECT_TRUE(HasLine(state["log"], "이 계정에서 불러온 데이터는 :123"));
}

TEST_F(GamesServiceTest, TheRestoreNeverLowersTheBestScoreOfThisDevice) {
  WriteSharedSave(Dir("cloud"), "45");
  std::filesystem::create_directories(Dir("phone"));
  {
    TestGame first(Dir("phone"));
    DataManager::Instance().gameData().BestScore = 80;
    first.Do({{"do", "app"}, {"event", "quit"}});
  }
  Device phone(Dir("phone"), Dir("cloud"));
  phone.Settle();
  EXPECT_EQ(phone.data().BestScore, 80);
  // Only the milestone skin of 80 itself, none of the restore of 45.
  EXPECT_EQ(phone.data().haveBalls, WithDefaultBalls({4}));
  EXPECT_FALSE(phone.data().isFirstExecute);
}

TEST_F(GamesServiceTest, ASignInRefusedAtStartRestoresNothingAndTheNextStartTriesAgain) {
  WriteSharedSave(Dir("cloud"), "45");
  {
    Device phone(Dir("phone"), Dir("cloud"), {"signin"});
    phone.Settle();
    const json state = phone.State();
    EXPECT_FALSE(state["services"]["signedIn"]);
    EXPECT_TRUE(HasLine(state["log"], "Sign in Failed!"));
    EXPECT_EQ(phone.data().BestScore, 1) << "only the first wave, reached at home";
    EXPECT_TRUE(phone.data().isFirstExecute);
    // Signed out, a best score is still reported (and fails) but the save is skipped.
    phone.data().BestScore = 3;
    GPGSManager::Instance().ReportBestScore(3);
    GameManager::Instance().SaveUserData();
    phone.Settle();
    const json after = phone.State();
    EXPECT_TRUE(HasLine(after["log"], "Report Failed!"));
    EXPECT_TRUE(
        HasLine(after["log"], "Not logged in or Something wrong! Failed Save to cloud server"));
    EXPECT_EQ(after["services"]["cloudText"], "45");
  }
  Device again(Dir("phone"), Dir("cloud"));
  again.Settle();
  EXPECT_EQ(again.data().BestScore, 45);
  EXPECT_EQ(again.data().haveBalls, WithDefaultBalls({1, 2}));
  EXPECT_FALSE(again.data().isFirstExecute);
}

// A load that fails is logged and dropped: its completion still runs, the first-start flag stays
// set for the next start, and a later load is accepted.
TEST_F(GamesServiceTest, AFailedLoadLeavesTheFirstStartFlagAndALaterLoadIsAccepted) {
  struct Case {
    const char* fault;
    const char* line;
  };
  for (const Case& c : {Case{"open", "Error opening Saved GameTimedOut"},
                        Case{"read", "Error reading Saved GameTimedOut"}}) {
    SCOPED_TRACE(c.fault);
    TempDir dir;
    WriteSharedSave(dir.path() / "cloud", "64");
    Device phone(dir.path() / "phone", dir.path() / "cloud", {c.fault});
    phone.Settle();
    json state = phone.State();
    EXPECT_TRUE(HasLine(state["log"], c.line));
    EXPECT_FALSE(GPGSManager::Instance().isProcessing);
    EXPECT_EQ(phone.data().BestScore, 1) << "only the first wave, reached at home";
    EXPECT_TRUE(phone.data().isFirstExecute);

    phone.game().Do({{"do", "games"}, {"failOpen", false}, {"failRead", false}});
    DataManager::Instance().LoadAndSetData();
    phone.Settle();
    EXPECT_EQ(phone.data().BestScore, 64);
    EXPECT_FALSE(phone.data().isFirstExecute);
  }
}

TEST_F(GamesServiceTest, FailedSavesAreLoggedAndKeepTheCloudCopy) {
  WriteSharedSave(Dir("cloud"), "10");
  Device phone(Dir("phone"), Dir("cloud"));
  phone.Settle();
  phone.data().BestScore = 12;
  struct Case {
    json games;
    const char* line;
  };
  const Case cases[] = {{{{"failOpen", true}}, "Error opening Saved GameTimedOut"},
                        {{{"failOpen", false}, {"failCommit", true}}, "Error SavingTimedOut"}};
  for (const Case& c : cases) {
    json command = c.games;
    command["do"] = "games";
    phone.game().Do(command);
    GameManager::Instance().SaveUserData();
    phone.Settle();
    const json state = phone.State();
    EXPECT_TRUE(HasLine(state["log"], c.line)) << c.line;
    EXPECT_EQ(state["services"]["cloudText"], "10");
    EXPECT_FALSE(GPGSManager::Instance().isProcessing);
  }
  phone.game().Do({{"do", "games"}, {"failCommit", false}});
  GameManager::Instance().SaveUserData();
  phone.Settle();
  EXPECT_EQ(phone.State()["services"]["cloudText"], "12");
  // Bad arguments change nothing.
  phone.game().Do({{"do", "games"}, {"failOpen", true}, {"failRead", "yes"}}, false);
  EXPECT_FALSE(phone.service().faults.failOpen);
}

// Whatever the cloud copy holds reaches the restore as text and changes nothing it should not.
TEST_F(GamesServiceTest, ACloudCopyOfAnyContentIsReadAsTextSafely) {
  const std::string cases[] = {
      "",
      "abc",
      "12x",
      std::string("\xff\xfe\x00\x01", 4),
      std::string("7\x00", 2),
      "1'); DROP TABLE scores; --",
      std::string(1 << 20, '9'),
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content.substr(0, 30));
    TempDir dir;
    WriteSharedSave(dir.path() / "cloud", content);
    Device phone(dir.path() / "phone", dir.path() / "cloud");
    phone.data().BestScore = 7;
    phone.Settle();
    EXPECT_EQ(phone.data().BestScore, 7);
    EXPECT_EQ(phone.data().haveBalls, WithDefaultBalls({}));
    EXPECT_FALSE(phone.data().isFirstExecute);
    const json state = phone.State();
    EXPECT_TRUE(state["services"]["cloudText"].is_string());
    // The leaderboard still works after any text went through the database.
    GPGSManager::Instance().ReportBestScore(7);
    phone.Settle();
    EXPECT_EQ(phone.State()["services"]["leaderboard"], 7);
  }
}

// The wall contact reports the best score and saves it only when the wave reaches it.
TEST_F(GamesServiceTest, AGameOverAtTheBestScoreReportsAndSavesItAndBelowItNothing) {
  struct Case {
    int best;
    json leaderboard, cloudText;
  };
  for (const Case& c : {Case{0, 1, "1"}, Case{5, nullptr, nullptr}}) {
    SCOPED_TRACE(c.best);
    TempDir dir;
    Device phone(dir.path() / "phone", dir.path() / "cloud");
    phone.Settle();
    phone.data().BestScore = c.best;
    phone.game().Press("PlayButton");
    phone.game().Advance(3);
    phone.game().Press("SkillCard0");
    phone.game().Do({{"do", "set"}, {"path", "game.CubeVelocity"}, {"value", 0.5}});
    phone.game().Advance(3);
    phone.Settle();
    const json state = phone.State();
    ASSERT_TRUE(state["game"]["isGameOver"]);
    EXPECT_EQ(state["services"]["leaderboard"], c.leaderboard);
    EXPECT_EQ(state["services"]["cloudText"], c.cloudText);
    EXPECT_EQ(HasLine(state["log"], "데이터 클라우드에 저장:1"), c.best == 0);
  }
}

TEST_F(GamesServiceTest, CompletionsArriveOnALaterFrameNeverInsideTheCall) {
  Device phone(Dir("phone"), Dir("cloud"));
  phone.Settle();
  LocalGamesService& service = phone.service();
  int reported = 0;
  service.ReportScore(5, "board", [&](bool ok) { reported += ok ? 1 : 100; });
  EXPECT_EQ(reported, 0);
  phone.game().Frames(1);
  EXPECT_EQ(reported, 1);
  // A completion that asks for more gets its answer a frame later again.
  std::vector<std::string> steps;
  service.OpenSavedGame("other", games::DataSource::ReadCacheOrNetwork,
                        games::ConflictResolution::UseLongestPlaytime,
                        [&](games::SavedGameStatus s, games::SavedGameHandle h) {
                          steps.push_back(std::string("open ") + games::StatusName(s));
                          service.ReadSavedGame(h, [&](games::SavedGameStatus r, games::Bytes b) {
                            steps.push_back(std::string("read ") + games::StatusName(r) + " " +
                                            std::to_string(b.size()));
                          });
                          EXPECT_EQ(steps.size(), 1u);
                        });
  EXPECT_TRUE(steps.empty());
  phone.game().Frames(1);
  EXPECT_EQ(steps, std::vector<std::string>{"open Success"});
  phone.game().Frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"open Success", "read Success 0"}));
}

// Opening reconciles this device's cache with the shared copy: the longest play time wins, then
// the latest change; reading the network only leaves the cache out.
TEST_F(GamesServiceTest, OpeningSettlesTheCacheAndTheSharedCopyByTheConflictRule) {
  struct Case {
    int64_t cachePlayed, cacheChanged, sharedPlayed, sharedChanged;
    games::DataSource source;
    const char* kept;
  };
  const auto cacheOrNet = games::DataSource::ReadCacheOrNetwork;
  const Case cases[] = {
      {9000, 1000, 1000, 5000, cacheOrNet, "cache"},
      {1000, 5000, 9000, 1000, cacheOrNet, "shared"},
      {1000, 6000, 1000, 5000, cacheOrNet, "cache"},
      {1000, 5000, 1000, 6000, cacheOrNet, "shared"},
      {9000, 9000, 1000, 1000, games::DataSource::ReadNetworkOnly, "shared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cachePlayed << "/" << c.cacheChanged << " vs "
                                      << c.sharedPlayed << "/" << c.sharedChanged);
    TempDir dir;
    WriteSharedSave(dir.path() / "phone", "cache", c.cachePlayed, c.cacheChanged);
    std::filesystem::rename(dir.path() / "phone" / "cloud.sqlite",
                            dir.path() / "phone" / "games-cache.sqlite");
    WriteSharedSave(dir.path() / "cloud", "shared", c.sharedPlayed, c.sharedChanged);
    // No restore at start: only the open below touches the copies.
    std::ofstream(dir.path() / "phone" / "m_Glimmerfort_data.json")
        << R"({"isFirstExecute":false})";
    Device phone(dir.path() / "phone", dir.path() / "cloud");
    phone.Settle();
    std::string read;
    phone.service().OpenSavedGame(
        "game_save_data", c.source, games::ConflictResolution::UseLongestPlaytime,
        [&](games::SavedGameStatus, games::SavedGameHandle h) {
          phone.service().ReadSavedGame(
              h, [&](games::SavedGameStatus, games::Bytes b) { read.assign(b.begin(), b.end()); });
        });
    phone.Settle();
    EXPECT_EQ(read, c.kept);
    EXPECT_EQ(phone.State()["services"]["cloudText"], c.kept);
  }
}

// With the shared copy out of reach (another device holds it too long), "local cache, else
// network" still opens this device's copy; the network alone fails and says so.
TEST_F(GamesServiceTest, WithTheSharedCopyOutOfReachOnlyTheCacheFirstSourceOpens) {
  WriteSharedSave(Dir("phone"), "cache");
  std::filesystem::rename(Dir("phone") / "cloud.sqlite", Dir("phone") / "games-cache.sqlite");
  WriteSharedSave(Dir("cloud"), "shared");
  std::ofstream(Dir("phone") / "m_Glimmerfort_data.json") << R"({"isFirstExecute":false})";
  Device phone(Dir("phone"), Dir("cloud"));
  phone.service().busyTimeoutMs = 50;
  phone.service().Configure(Dir("cloud"), Dir("phone"));
  GPGSManager::Instance().SignInGPGS();
  phone.Settle();
  ASSERT_TRUE(phone.service().IsSignedIn());

  std::vector<std::string> results;
  auto open = [&](games::DataSource source) {
    phone.service().OpenSavedGame(
        "game_save_data", source, games::ConflictResolution::UseLongestPlaytime,
        [&](games::SavedGameStatus s, games::SavedGameHandle h) {
          if (s != games::SavedGameStatus::Success) {
            results.push_back(games::StatusName(s));
            return;
          }
          phone.service().ReadSavedGame(h, [&](games::SavedGameStatus, games::Bytes b) {
            results.push_back(std::string(b.begin(), b.end()));
          });
        });
  };
  std::string error;
  auto otherDevice = games::CloudStore::Open(Dir("cloud") / "cloud.sqlite", &error);
  ASSERT_TRUE(otherDevice) << error;
  ASSERT_TRUE(otherDevice->UpdateSave(
      1, "game_save_data",
      [&](const std::optional<games::SavedCopy>&) {
        open(games::DataSource::ReadCacheOrNetwork);
        open(games::DataSource::ReadNetworkOnly);
        return std::optional<games::SavedCopy>();
      },
      nullptr, &error))
      << error;
  phone.Settle();
  EXPECT_EQ(results, (std::vector<std::string>{"InternalError", "cache"}));
}

TEST_F(GamesServiceTest, TheLeaderboardScreenShowsBestScoresWithDatesAndHighlightsThePlayer) {
  Device phone(Dir("phone"), Dir("cloud"));
  phone.Settle();
  for (int score : {4, 9, 9, 2}) GPGSManager::Instance().ReportBestScore(score);
  phone.Settle();
  phone.game().Press("LeaderboardButton");
  const json state = phone.State();
  EXPECT_EQ(state["services"]["leaderboard"], 9);
  const json& screen = state["services"]["leaderboardScreen"];
  ASSERT_TRUE(screen.is_object()) << state["services"];
  ASSERT_EQ(screen["players"].size(), 1u);
  EXPECT_TRUE(screen["players"][0]["own"]);
  const std::string top = screen["players"][0]["text"];
  EXPECT_TRUE(top.starts_with("#1  Player   9   20")) << top;
  ASSERT_EQ(screen["runs"].size(), 3u) << "each different score once";
  EXPECT_TRUE(std::string(screen["runs"][2]["text"]).starts_with("Wave 2   20"));
  EXPECT_TRUE(phone.game().Visible(state, "LeaderboardRow0"));
  phone.game().Press("CloseLeaderboardButton");
  EXPECT_TRUE(phone.State()["services"]["leaderboardScreen"].is_null());
}

// The review prompt at game over: opening the store page keeps it up and marks the review
// checked; the close control hides it and clears the mark, so a later run offers it again.
TEST_F(GamesServiceTest, TheReviewPromptOpensTheStorePageAndIsOfferedAgainAfterClosing) {
  auto gameOver = [](Device& d) {
    d.game().Do({{"do", "set"}, {"path", "game.isGameOver"}, {"value", true}});
    d.game().Frames(2);
  };
  {
    Device phone(Dir("phone"), Dir("cloud"));
    gameOver(phone);
    EXPECT_TRUE(phone.game().Visible(phone.State(), "AskReviewPannel"));
    phone.game().Press("RateButton");
    json state = phone.State();
    EXPECT_EQ(state["services"]["openedUrls"],
              json::array({"market://details?id=io.glimmerfort.game"}));
    EXPECT_TRUE(phone.game().Visible(state, "AskReviewPannel"));
    EXPECT_TRUE(state["record"]["isReviewChecked"]);
    phone.game().Press("CloseReviewButton");
    state = phone.State();
    EXPECT_FALSE(phone.game().Visible(state, "AskReviewPannel"));
    EXPECT_FALSE(state["record"]["isReviewChecked"]);
  }
  {
    Device phone(Dir("phone"), Dir("cloud"));
    gameOver(phone);
    EXPECT_TRUE(phone.game().Visible(phone.State(), "AskReviewPannel"));
    phone.game().Press("RateButton");  // and the app is left with the prompt up
  }
  Device phone(Dir("phone"), Dir("cloud"));
  gameOver(phone);
  EXPECT_FALSE(phone.game().Visible(phone.State(), "AskReviewPannel"));
}

// --games-fault makes a request fail from the very start: the sign-in at start comes first.
TEST_F(GamesServiceTest, TheFaultOptionActsFromTheStartAndRefusesUnknownNames) {
  const std::string data = Dir("data").string(), cloud = Dir("cloud").string();
  std::istringstream in("{\"do\":\"frames\",\"n\":3}\n{\"do\":\"state\"}\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunProgram({"--headless", "--script", "-", "--data-dir", data, "--cloud", cloud,
                        "--games-fault", "open", "--games-fault", "signin"},
                       in, out, err),
            0)
      << err.str();
  const json state = json::parse(out.str().substr(out.str().find("{\"ok\":true,\"state\"")));
  EXPECT_FALSE(state["state"]["services"]["signedIn"]);
  EXPECT_TRUE(HasLine(state["state"]["log"], "Sign in Failed!"));

  std::istringstream none;
  std::ostringstream out2, err2;
  EXPECT_EQ(RunProgram({"--headless", "--frames", "1", "--data-dir", data, "--games-fault", "net"},
                       none, out2, err2),
            2);
  const std::string message = err2.str();
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("--games-fault"), std::string::npos) << message;
}

TEST_F(GamesServiceTest, TheDefaultCloudFolderSitsBesideTheDataDirectory) {
  EXPECT_EQ(DefaultCloudFolder("/home/p/.local/share/glimmerfort"),
            "/home/p/.local/share/glimmerfort-cloud");
  EXPECT_EQ(DefaultCloudFolder("/srv/data/"), "/srv/data-cloud");
  EXPECT_EQ(DefaultCloudFolder("saves"), "saves-cloud");
}

}  // namespace
