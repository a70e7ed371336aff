// The games service against its real local implementation: sign-in at start, the cloud copy of
// the best score and its restore, the leaderboard, the review prompt, the failure paths, and two
// data directories sharing one cloud folder as two devices.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GamesSetup.h"
#include "app/Program.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "scene/ServicesScene.h"
#include "services/GPGSManager.h"
#include "shell_run.h"
#include "standins/CloudStore.h"
#include "standins/LocalGamesService.h"
#include "test_game.h"

using nlohmann::json;

namespace {

// The defaults come first and the gained skins follow in the order given, because the tests
// compare whole lists and order counts: {4} becomes {0, 15, 16, 17, 4}.
std::vector<int> WithDefaultBalls(std::vector<int> gained) {
  std::vector<int> balls = {0, 15, 16, 17};
  balls.insert(balls.end(), gained.begin(), gained.end());
  return balls;
}

// The text must equal a whole log entry, not just part of one, so callers pass complete lines,
// including a status name joined on without a space.
bool HasLine(const json& log, const std::string& text) {
  return std::any_of(log.begin(), log.end(), [&](const json& l) { return l["text"] == text; });
}

// One device: a data directory of its own, the shared cloud folder of the account.
class Device {
 public:
  Device(const std::filesystem::path& dataDir, const std::filesystem::path& cloud,
         const std::vector<std::string>& faults = {},
         const std::function<void(LocalGamesService&)>& setUp = {}) {
    std::filesystem::create_directories(dataDir);
    game_ = std::make_unique<TestGame>(dataDir, [&](gf::Scene& scene) {
      WithGamesService(cloud, dataDir, faults)(scene);
      if (setUp) setUp(*scene.FindComponent<LocalGamesService>());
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
  // From home past the first choice, and on to the wall.
  void PlayAGameToItsEnd() {
    game_->Press("PlayButton");
    game_->Advance(3);
    game_->Press("SkillCard0");
    PlayToTheWall();
  }
  // Cubes fast enough to reach the wall within the 3 s played.
  void PlayToTheWall() {
    game_->SetGame("CubeVelocity", 0.5);
    game_->Advance(3);
    // Read off the game, not the state: a state takes the log lines a test may look for.
    EXPECT_TRUE(GameManager::Instance().isGameOver) << "the cubes never reached the wall";
  }
  // Runs frames until the service has delivered everything asked for so far (work that waited
  // for another process's lock ends when it ends, so frames go on for a while).
  void Settle() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((service().pendingCount() > 0 || GPGSManager::Instance().isProcessing) &&
           std::chrono::steady_clock::now() < giveUp)
      game_->Frames(1);
    game_->Frames(1);
  }

 private:
  std::unique_ptr<TestGame> game_;
};

// Writes a copy of the saved game into `file` directly; a device cache (`accountOf`: the
// account's shared database) is made that account's first.
void WriteSave(const std::filesystem::path& file, const std::string& bytes, int64_t playedMs,
               int64_t lastChangeMs, const std::filesystem::path& accountOf = {}) {
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  auto store = games::CloudStore::Open(file, &error);
  ASSERT_TRUE(store) << error;
  ASSERT_TRUE(store->EnsureAccount("Player", &error)) << error;
  if (!accountOf.empty()) {
    std::filesystem::create_directories(accountOf.parent_path());
    auto shared = games::CloudStore::Open(accountOf, &error);
    ASSERT_TRUE(shared) << error;
    const auto key = shared->EnsureAccountKey(&error);
    bool dropped = false;
    ASSERT_TRUE(key && store->AdoptAccount(*key, &dropped, &error)) << error;
  }
  ASSERT_TRUE(store->UpdateSave(
      1, GPGSManager::kSaveName,
      [&](const std::optional<games::SavedCopy>& stored) {
        return games::SavedCopy{games::Bytes(bytes.begin(), bytes.end()), "", playedMs,
                                lastChangeMs, (stored ? stored->revision : 0) + 1};
      },
      nullptr, &error))
      << error;
}

// Writes the account's shared copy of the saved game directly, as another device would have.
void WriteSharedSave(const std::filesystem::path& cloud, const std::string& bytes,
                     int64_t playedMs = 0, int64_t lastChangeMs = 1000) {
  WriteSave(cloud / "cloud.sqlite", bytes, playedMs, lastChangeMs);
}

// Writes this device's cached copy, as an earlier run of the device would have left it.
void WriteDeviceCache(const std::filesystem::path& dataDir, const std::filesystem::path& cloud,
                      const std::string& bytes, int64_t playedMs = 0, int64_t lastChangeMs = 1000) {
  WriteSave(dataDir / "games-cache.sqlite", bytes, playedMs, lastChangeMs, cloud / "cloud.sqlite");
}

// Another process's write to the shared database: holds its write lock from construction until
// Release(), or for `most` at most, so that a test stuck on the lock still ends.
class WriteLockHolder {
 public:
  WriteLockHolder(const std::filesystem::path& file, std::chrono::seconds most) {
    thread_ = std::thread([this, file, most] {
      std::string error;
      auto store = games::CloudStore::Open(file, &error);
      if (!store) ADD_FAILURE() << error;
      if (store)
        store->UpdateSave(
            1, "another device's game",
            [&](const std::optional<games::SavedCopy>&) {
              std::unique_lock<std::mutex> lock(mutex_);
              locked_ = true;
              changed_.notify_all();
              changed_.wait_for(lock, most, [&] { return release_; });
              released_ = true;  // before the commit lets the lock go
              return std::optional<games::SavedCopy>();
            },
            nullptr, &error);
      std::lock_guard<std::mutex> lock(mutex_);
      locked_ = released_ = true;
      changed_.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return locked_; });
  }
  ~WriteLockHolder() { Release(); }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  bool released() {
    std::lock_guard<std::mutex> lock(mutex_);
    return released_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool locked_ = false, release_ = false, released_ = false;
  std::thread thread_;
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty root and no
// saved game or cloud copy left by another.
class GamesServiceTest : public ::testing::Test {
 protected:
  // Only forms the path. A test that writes into the directory before a Device exists has to
  // create it first.
  std::filesystem::path Dir(const std::string& name) { return root.path() / name; }
  TempDir root;
};

TEST_F(GamesServiceTest, ABestScoreMadeOnOneDeviceComesBackOnTheFirstStartOfAnother) {
  {
    // The block makes the phone quit before the tablet starts. The two share nothing on disk but
    // the cloud folder, so the 123 found on the tablet can have come only from there.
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
    // This run gets no games service set-up; it only leaves a local record of 80 through the quit.
    // No restore has happened yet, so the Device below still does its first-start restore, and 45
    // meets the higher local 80.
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
    // Called directly because the two paths differ when signed out: the report is still sent and
    // fails, while SaveUserData stops before the cloud. That is why two different log lines are
    // expected and the cloud text stays 45.
    GPGSManager::Instance().ReportBestScore(3);
    GameManager::Instance().SaveUserData();
    phone.Settle();
    const json after = phone.State();
    EXPECT_TRUE(HasLine(after["log"], "Report Failed!"));
    EXPECT_TRUE(
        HasLine(after["log"], "Not logged in or Something wrong! Failed Save to cloud server"));
    EXPECT_EQ(after["services"]["cloudText"], "45");
  }
  // The same data directory without the fault. The first-start flag was still set when the phone
  // quit, so this start loads again: 45 is above the local best, and 45 / 20 = 2 steps gives skins
  // 1 and 2.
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
  // The two faults hit the two stages of a load, opening and then reading. They are given at
  // construction because the load under test is the one made at start. Each case has its own
  // directory, since a successful load clears the first-start flag.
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

    // Clears both faults, so one command serves either case. The load is then asked for directly,
    // without a restart, which works only if the failed one has released isProcessing.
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
  // Lets the start-up restore of 10 finish while no fault is set, so the failures below belong to
  // the saves alone.
  phone.Settle();
  phone.data().BestScore = 12;
  struct Case {
    json games;
    const char* line;
  };
  // Faults stay set from one command to the next. The second row must turn failOpen off, or the
  // save would stop at the open again and never reach the commit.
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
  // failOpen is already off from the second row, so clearing failCommit removes the last fault.
  // The same best score of 12 that failed twice now reaches the cloud.
  phone.game().Do({{"do", "games"}, {"failCommit", false}});
  GameManager::Instance().SaveUserData();
  phone.Settle();
  EXPECT_EQ(phone.State()["services"]["cloudText"], "12");
  // Bad arguments change nothing.
  phone.game().Do({{"do", "games"}, {"failOpen", true}, {"failRead", "yes"}}, false);
  // The command is applied as a whole or not at all: failOpen had a valid value, yet it stays
  // false because failRead was not a boolean.
  EXPECT_FALSE(phone.service().faults.failOpen);
}

// Another device may have committed a higher best score, before this device opened the saved game
// or between its open and its commit: the commit keeps the larger one either way.
TEST_F(GamesServiceTest, ACommitNeverLowersABestScoreAnotherDeviceCommitted) {
  struct Case {
    const char* name;
    bool writeAfterOpen;
  };
  for (const Case& c : {Case{"before the open", false}, Case{"between open and commit", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSharedSave(dir.path() / "cloud", "121");
    std::filesystem::create_directories(dir.path() / "phone");
    std::ofstream(dir.path() / "phone" / "m_Glimmerfort_data.json")
        << R"({"isFirstExecute":false,"BestScore":107})";
    Device phone(dir.path() / "phone", dir.path() / "cloud");
    phone.Settle();
    ASSERT_TRUE(phone.service().IsSignedIn());
    GameManager::Instance().SaveUserData();
    if (c.writeAfterOpen) {
      phone.game().Frames(1);  // the open has answered; the read and the commit follow
      WriteSharedSave(dir.path() / "cloud", "200");
    }
    phone.Settle();
    EXPECT_EQ(phone.State()["services"]["cloudText"], c.writeAfterOpen ? "200" : "121");
    EXPECT_FALSE(GPGSManager::Instance().isProcessing);
  }
}

// Two bots on two data directories that share one cloud folder, as two devices of one account
// that have both signed in before: the one with the lower best score plays last, and the cloud
// still ends with the larger of their best scores.
TEST_F(GamesServiceTest, TwoBotsSharingOneCloudEndWithTheLargerOfTheirBests) {
  auto bot = [&](const std::string& seed, const std::filesystem::path& data,
                 const std::filesystem::path& cloud) {
    std::filesystem::create_directories(data);
    std::ofstream(data / "m_Glimmerfort_data.json") << R"({"isFirstExecute":false})";
    return ShellOnce(std::string(GF_BINARY) + " --headless --bot --games 2 --seed " + seed +
                     " --data-dir '" + data.string() + "' --cloud '" + cloud.string() +
                     "' >/dev/null 2>&1")
        .status;
  };
  auto best = [&](const std::filesystem::path& data) {
    std::ifstream in(data / "m_Glimmerfort_data.json");
    return json::parse(in)["BestScore"].get<int>();
  };
  // The case that lowered the cloud needs the lower best to play last: the first pair of seeds
  // whose games give that order is taken, so a change of play does not void the test.
  const std::pair<const char*, const char*> seeds[] = {{"2", "1"}, {"1", "2"}, {"3", "1"},
                                                       {"1", "3"}, {"4", "2"}, {"2", "4"}};
  for (const auto& [first, second] : seeds) {
    const std::filesystem::path pair = Dir(std::string(first) + "-" + second);
    const std::filesystem::path cloud = pair / "cloud";
    ASSERT_EQ(bot(first, pair / "higher", cloud), 0);
    ASSERT_EQ(bot(second, pair / "lower", cloud), 0);
    if (best(pair / "higher") <= best(pair / "lower")) continue;
    const int larger = best(pair / "higher");
    std::string error;
    auto store = games::CloudStore::Open(cloud / "cloud.sqlite", &error);
    ASSERT_TRUE(store) << error;
    std::optional<games::SavedCopy> copy;
    ASSERT_TRUE(store->ReadSave(1, GPGSManager::kSaveName, &copy, &error)) << error;
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::string(copy->bytes.begin(), copy->bytes.end()), std::to_string(larger));
    EXPECT_EQ(store->BestScore(1, SceneValues::kLeaderboardId), larger);
    return;
  }
  FAIL() << "no pair of seeds gave a lower best on the device that played last";
}

// Whatever the cloud copy holds reaches the restore as text and changes nothing it should not.
TEST_F(GamesServiceTest, ACloudCopyOfAnyContentIsReadAsTextSafely) {
  // Strings with zero bytes are given an explicit length, since building from a plain literal
  // would stop at the first zero. The last entry is 1,048,576 nines, far beyond the range of any
  // built-in integer.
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
    // Set before Settle so that the restore meets a best score of 7. The text "7" with a zero byte
    // after it can then at most equal the score, and the long run of nines would show up at once
    // if it were taken as a number.
    phone.data().BestScore = 7;
    phone.Settle();
    EXPECT_EQ(phone.data().BestScore, 7);
    EXPECT_EQ(phone.data().haveBalls, WithDefaultBalls({}));
    // Content that gives no score still counts as a finished read, so the next start does not try
    // the restore again.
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
    phone.PlayAGameToItsEnd();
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
  service.ReportScore(5, "board", "", [&](bool ok) { reported += ok ? 1 : 100; });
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
    WriteDeviceCache(dir.path() / "phone", dir.path() / "cloud", "cache", c.cachePlayed,
                     c.cacheChanged);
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
  WriteDeviceCache(Dir("phone"), Dir("cloud"), "cache");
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
  WriteLockHolder otherDevice(Dir("cloud") / "cloud.sqlite", std::chrono::seconds(20));
  open(games::DataSource::ReadCacheOrNetwork);
  open(games::DataSource::ReadNetworkOnly);
  phone.Settle();
  otherDevice.Release();
  EXPECT_EQ(results, (std::vector<std::string>{"InternalError", "cache"}));
}

// Another process holds the shared database's write lock (20 s at most) while the game starts,
// and again through a game with its game over, the leaderboard and the state: every frame returns
// while the lock is held, and what was asked for arrives once it is let go.
TEST_F(GamesServiceTest, NoFrameWaitsWhileAnotherProcessHoldsTheDatabase) {
  WriteSharedSave(Dir("cloud"), "0");
  const auto patient = [](LocalGamesService& s) { s.busyTimeoutMs = 60000; };
  const auto lockFor = std::chrono::seconds(20);
  {
    WriteLockHolder other(Dir("cloud") / "cloud.sqlite", lockFor);
    Device phone(Dir("phone"), Dir("cloud"), {}, patient);
    ASSERT_FALSE(other.released()) << "the start waited for the other process";
    phone.game().Frames(60);
    EXPECT_FALSE(phone.State()["services"]["signedIn"]);
    ASSERT_FALSE(other.released()) << "a frame waited for the other process";
    other.Release();
    phone.Settle();
    EXPECT_TRUE(phone.service().IsSignedIn());
    EXPECT_FALSE(phone.data().isFirstExecute) << "the load ran once the lock was let go";
  }
  Device phone(Dir("phone"), Dir("cloud"), {}, patient);
  phone.Settle();
  ASSERT_TRUE(phone.service().IsSignedIn());
  WriteLockHolder other(Dir("cloud") / "cloud.sqlite", lockFor);
  phone.data().BestScore = 0;
  phone.PlayAGameToItsEnd();
  json state = phone.State();
  ASSERT_TRUE(state["game"]["isGameOver"]);
  GPGSManager::Instance().ShowLeaderboardUI();
  phone.game().Frames(30);
  state = phone.State();
  ASSERT_FALSE(other.released()) << "a frame or the state waited for the other process";
  EXPECT_EQ(state["services"]["cloudText"], "0") << "nothing was written through the lock";
  EXPECT_TRUE(state["services"]["leaderboard"].is_null());
  other.Release();
  phone.Settle();
  state = phone.State();
  EXPECT_EQ(state["services"]["cloudText"], "1");
  EXPECT_EQ(state["services"]["leaderboard"], 1);
  EXPECT_FALSE(GPGSManager::Instance().isProcessing);
}

TEST_F(GamesServiceTest, TheLeaderboardScreenShowsBestScoresWithDatesAndHighlightsThePlayer) {
  Device phone(Dir("phone"), Dir("cloud"));
  phone.Settle();
  // The repeated 9 must give one entry, leaving 9, 4 and 2: the player's row shows 9, and the
  // third run is wave 2.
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
  // The text is checked only up to the first digits of the date, so the result does not depend on
  // the day the test runs.
  EXPECT_TRUE(top.starts_with("#1  Player   9   20")) << top;
  ASSERT_EQ(screen["runs"].size(), 3u) << "each different score once";
  EXPECT_TRUE(std::string(screen["runs"][2]["text"]).starts_with("Wave 2   20"));
  EXPECT_TRUE(phone.game().Visible(state, "LeaderboardRow0"));
  phone.game().Press("CloseLeaderboardButton");
  EXPECT_TRUE(phone.State()["services"]["leaderboardScreen"].is_null());
}

// A game continued after its game over is one run: the player's best runs list it once, at its
// best, beside the runs of other games.
TEST_F(GamesServiceTest, TheBestRunsListAContinuedGameOnce) {
  Device phone(Dir("phone"), Dir("cloud"));
  phone.Settle();
  GPGSManager::Instance().ReportBestScore(3);  // a run of its own
  phone.data().BestScore = 0;
  phone.PlayAGameToItsEnd();
  GameManager::Instance().StartTask(GameManager::Instance().ContinueGame(0.2f));
  phone.game().Advance(3);
  if (phone.game().Visible(phone.State(), "SkillCard0")) phone.game().Press("SkillCard0");
  phone.game().SetRecord("currentWave", 5);
  phone.game().SetRecord("BestScore", 5);
  phone.PlayToTheWall();
  phone.Settle();
  GPGSManager::Instance().ShowLeaderboardUI();
  phone.Settle();
  const json runs = phone.State()["services"]["leaderboardScreen"]["runs"];
  ASSERT_EQ(runs.size(), 2u) << runs;
  EXPECT_TRUE(std::string(runs[0]["text"]).starts_with("Wave 5   ")) << runs;
  EXPECT_TRUE(std::string(runs[1]["text"]).starts_with("Wave 3   ")) << runs;
}

// The review prompt at game over: opening the store page keeps it up and marks the review
// checked; the close control hides it and clears the mark, so a later run offers it again.
TEST_F(GamesServiceTest, TheReviewPromptOpensTheStorePageAndIsOfferedAgainAfterClosing) {
  auto gameOver = [](Device& d) {
    d.game().SetGame("isGameOver", true);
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
  // The frames come before the state request because the refused sign-in is delivered on a later
  // frame and would not be in the log yet.
  std::istringstream in("{\"do\":\"frames\",\"n\":3}\n{\"do\":\"state\"}\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunProgram({"--headless", "--script", "-", "--data-dir", data, "--cloud", cloud,
                        "--games-fault", "open", "--games-fault", "signin"},
                       in, out, err),
            0)
      << err.str();
  // Earlier answers come first in the output, so parsing starts at the state answer. It must also
  // be the last one, since the parser rejects text after the value.
  const json state = json::parse(out.str().substr(out.str().find("{\"ok\":true,\"state\"")));
  EXPECT_FALSE(state["state"]["services"]["signedIn"]);
  EXPECT_TRUE(HasLine(state["state"]["log"], "Sign in Failed!"));

  std::istringstream none;
  std::ostringstream out2, err2;
  // An unknown fault name ends the program with 2. The message must be a single line that names
  // the option, which the newline count and the search check.
  EXPECT_EQ(RunProgram({"--headless", "--frames", "1", "--data-dir", data, "--games-fault", "net"},
                       none, out2, err2),
            2);
  const std::string message = err2.str();
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_NE(message.find("--games-fault"), std::string::npos) << message;
}

bool HasWarning(const json& log, const std::string& part) {
  return std::any_of(log.begin(), log.end(), [&](const json& l) {
    return l["level"] == "warning" && std::string(l["text"]).find(part) != std::string::npos;
  });
}

int CountDamagedAside(const std::filesystem::path& dir, const std::string& name) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    n += entry.path().filename().string().starts_with(name + ".damaged-");
  return n;
}

// A damaged device cache is only a cache: it is kept aside with a warning and built anew, and
// the account's best score comes back and new ones are saved as on any device.
TEST_F(GamesServiceTest, ADamagedDeviceCacheIsKeptAsideAndBuiltAnew) {
  const std::string cases[] = {"garbage", "truncated", "directory"};
  for (const std::string& damage : cases) {
    SCOPED_TRACE(damage);
    TempDir dir;
    const auto phoneDir = dir.path() / "phone", cloud = dir.path() / "cloud";
    WriteSharedSave(cloud, "45");
    std::filesystem::create_directories(phoneDir);
    const auto cache = phoneDir / "games-cache.sqlite";
    if (damage == "garbage") {
      std::ofstream(cache) << std::string(5000, '\x5a');
    } else if (damage == "truncated") {
      WriteSharedSave(phoneDir, std::string(200000, '7'));
      std::filesystem::rename(phoneDir / "cloud.sqlite", cache);
      std::filesystem::resize_file(cache, 1000);
    } else {
      std::filesystem::create_directories(cache / "inside");
    }
    {
      Device phone(phoneDir, cloud);
      phone.Settle();
      const json state = phone.State();
      EXPECT_TRUE(state["services"]["signedIn"]);
      EXPECT_TRUE(HasWarning(state["log"], "games-cache.sqlite is damaged")) << state["log"];
      EXPECT_EQ(phone.data().BestScore, 45);
      phone.data().BestScore = 60;
      GameManager::Instance().SaveUserData();
      phone.Settle();
      EXPECT_EQ(phone.State()["services"]["cloudText"], "60");
    }
    EXPECT_EQ(CountDamagedAside(phoneDir, "games-cache.sqlite"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(cache));
    Device again(phoneDir, cloud);
    again.Settle();
    EXPECT_TRUE(again.service().IsSignedIn());
    EXPECT_FALSE(HasWarning(again.State()["log"], "damaged"));
  }
}

// A damaged page in the shared database: it is checked when opened and, damaged, is out of reach
// with a warning; nothing is written into it.
TEST_F(GamesServiceTest, ADamagedCloudDatabaseIsOutOfReachWithAWarning) {
  WriteSharedSave(Dir("cloud"), std::string(20000, '4'));
  const auto file = Dir("cloud") / "cloud.sqlite";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'saved_games';", -1, &q,
                       nullptr);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    const int page = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(db);
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp((page - 1) * 4096 + 8);
    out << std::string(2000, '\x7f');
  }
  std::ifstream in(file, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  {
    Device phone(Dir("phone"), Dir("cloud"));
    phone.Settle();
    GPGSManager::Instance().ReportBestScore(9);
    phone.Settle();
    const json state = phone.State();
    EXPECT_FALSE(state["services"]["signedIn"]);
    EXPECT_TRUE(HasWarning(state["log"], "cloud.sqlite is damaged")) << state["log"];
    EXPECT_TRUE(phone.data().isFirstExecute) << "the restore waits for a cloud in reach";
  }
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
            before);
}

// The device cache belongs to one account: a data directory used with another cloud folder
// (another account) never uploads the first account's copy into it.
TEST_F(GamesServiceTest, TheDeviceCacheIsTiedToItsAccount) {
  {
    Device phone(Dir("phone"), Dir("first"));
    phone.Settle();
    phone.data().BestScore = 50;
    GameManager::Instance().SaveUserData();
    phone.Settle();
    ASSERT_EQ(phone.State()["services"]["cloudText"], "50");
  }
  WriteSharedSave(Dir("second"), "10");
  Device phone(Dir("phone"), Dir("second"));
  phone.Settle();
  DataManager::Instance().LoadAndSetData();
  phone.Settle();
  EXPECT_EQ(phone.State()["services"]["cloudText"], "10");
  EXPECT_EQ(GPGSManager::Instance().loadedData, "10");
}

// A saved game past the size the service takes, written by something else, is refused when read
// as it is when committed: nothing reads it whole.
TEST_F(GamesServiceTest, ASavedGameOverTheSizeCapIsRefusedWhenRead) {
  WriteSharedSave(Dir("cloud"), std::string(LocalGamesService::kMaxSavedGameBytes + 1, '8'));
  Device phone(Dir("phone"), Dir("cloud"));
  phone.Settle();
  const json state = phone.State();
  EXPECT_TRUE(HasLine(state["log"], "Error opening Saved GameTooLarge"));
  EXPECT_EQ(phone.data().BestScore, 1);
  EXPECT_TRUE(phone.data().isFirstExecute);
  EXPECT_FALSE(std::filesystem::exists(Dir("phone") / "games-cache.sqlite-wal") &&
               std::filesystem::file_size(Dir("phone") / "games-cache.sqlite-wal") >
                   LocalGamesService::kMaxSavedGameBytes)
      << "the copy went into the cache";
}

// `state` only looks: with sign-in refused it creates no database, and it reads another
// device's copy without writing to it.
TEST_F(GamesServiceTest, TheStateReadsTheCloudWithoutCreatingOrChangingADatabase) {
  {
    Device phone(Dir("phone"), Dir("cloud"), {"signin"});
    phone.Settle();
    EXPECT_TRUE(phone.State()["services"]["cloudText"].is_null());
  }
  EXPECT_FALSE(std::filesystem::exists(Dir("cloud") / "cloud.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(Dir("phone") / "games-cache.sqlite"));

  WriteSharedSave(Dir("cloud"), "45");
  std::filesystem::permissions(Dir("cloud") / "cloud.sqlite", std::filesystem::perms::owner_read);
  Device tablet(Dir("tablet"), Dir("cloud"), {"signin"});
  tablet.Settle();
  EXPECT_EQ(tablet.State()["services"]["cloudText"], "45");
  EXPECT_FALSE(std::filesystem::exists(Dir("tablet") / "games-cache.sqlite"));
}

TEST_F(GamesServiceTest, TheDefaultCloudFolderSitsInsideTheDataDirectory) {
  EXPECT_EQ(DefaultCloudFolder("/home/p/.local/share/glimmerfort"),
            "/home/p/.local/share/glimmerfort/cloud");
  EXPECT_EQ(DefaultCloudFolder("saves"), "saves/cloud");
}

}  // namespace
