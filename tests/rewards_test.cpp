// Rewards: the continue, the refresh of the offers, the extra top-level skill, the skin
// advertisement and the banner, driven through the scenario runner against the simulated
// advertising service, and the window build's advertisement screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <optional>
#include <sstream>

#include "app/Bot.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "services/ADManager.h"
#include "skills/SkillManager.h"
#include "standins/AdOverlay.h"
#include "standins/LocalAds.h"
#include "test_game.h"

using nlohmann::json;

namespace {

int CountLog(const json& state, const std::string& text) {
  int n = 0;
  for (const auto& line : state["log"])
    if (line["text"] == text) ++n;
  return n;
}

// Plays until the first skill panel of a game is up, and takes its first card.
void StartGameAndPickFirstSkill(TestGame& game) {
  game.Press("PlayButton");
  game.Advance(3);
  ASSERT_TRUE(game.Visible(game.State(), "SkillCard0"));
  game.Press("SkillCard0");
  game.Advance(1);
}

void LoseAtWave(TestGame& game, int wave) {
  game.SetRecord("currentWave", wave);
  game.SetGame("isGameOver", true);
  game.Frames(2);
  ASSERT_TRUE(game.Visible(game.State(), "ContinueButton"));
}

TEST(ContinueTest, AtTheTopLevelTheGameGoesOnAfterAFifthOfASecondWithNoSkillChoice) {
  TestGame game;
  StartGameAndPickFirstSkill(game);
  LoseAtWave(game, 80);
  game.Press("ContinueButton");
  game.Frames(6);  // 0.1 s: not yet
  json state = game.State();
  EXPECT_EQ(state["record"]["ADBonusballPower"], 2);
  EXPECT_TRUE(game.Visible(state, "GameOverPannel"));
  game.Advance(0.2);
  state = game.State();
  EXPECT_FALSE(game.Visible(state, "GameOverPannel"));
  EXPECT_FALSE(game.Visible(state, "SkillPanel"));
  EXPECT_FALSE(state["game"]["isGameOver"]);
  EXPECT_TRUE(state["record"]["isContinued"]);
  EXPECT_TRUE(state["record"]["isGamePlaying"]);
  EXPECT_EQ(CountLog(state, "ContinueGame. 이어하기 완료!"), 1);
  // Continued once: the next game over offers no continue.
  game.SetGame("isGameOver", true);
  game.Frames(2);
  EXPECT_FALSE(game.Visible(game.State(), "ContinueButton"));
}

TEST(ContinueTest, TheContinueIsSpentAtOnceEvenThoughThePanelStaysForItsDelay) {
  TestGame game;
  StartGameAndPickFirstSkill(game);
  LoseAtWave(game, 80);
  game.Press("ContinueButton");
  game.Frames(2);  // the advertisement has ended; the game goes on 0.2 s later
  const json state = game.State();
  EXPECT_TRUE(game.Visible(state, "GameOverPannel"));
  EXPECT_FALSE(game.Visible(state, "ContinueButton"));
  game.Do({{"do", "press"}, {"control", "ContinueButton"}}, false);
  game.Advance(0.5);
  const json after = game.State();
  EXPECT_EQ(after["record"]["ADBonusballPower"], 2);
  EXPECT_EQ(CountLog(after, "ContinueGame. 이어하기 완료!"), 1);
}

TEST(ContinueTest, BelowTheTopLevelASkillChoiceComesFirstAndPlayResumesAfterThePick) {
  TestGame game;
  StartGameAndPickFirstSkill(game);
  LoseAtWave(game, 30);
  game.Press("ContinueButton");
  json state = game.State();
  EXPECT_FALSE(game.Visible(state, "GameOverPannel"));
  EXPECT_FALSE(game.Visible(state, "ContinueButton"));
  EXPECT_FALSE(state["game"]["isGameOver"]);
  EXPECT_TRUE(state["game"]["continuegameControl"]);
  EXPECT_TRUE(ADManager::Instance().isADContinue);

  game.Advance(4);  // the delayed skill choice, the glide into the warp view, the panel
  state = game.State();
  ASSERT_TRUE(game.Visible(state, "SkillCard0"));
  EXPECT_EQ(CountLog(state, "ContinueGame. 이어하기 완료!"), 0);
  EXPECT_TRUE(state["record"]["isContinued"]);  // spent when granted, before the pick

  game.Press("SkillCard0");
  game.Advance(4);
  state = game.State();
  EXPECT_EQ(CountLog(state, "ContinueGame. 이어하기 완료!"), 1);
  EXPECT_FALSE(ADManager::Instance().isADContinue);
  EXPECT_FALSE(state["game"]["continuegameControl"]);
  EXPECT_TRUE(state["record"]["isContinued"]);
  EXPECT_TRUE(game.Visible(state, "Joystick"));
  EXPECT_EQ(state["record"]["ADBonusballPower"], 2);

  // A new game starts again without the bonus.
  game.SetGame("isGameOver", true);
  game.Frames(2);
  game.Press("RestartButton");
  EXPECT_EQ(game.State()["record"]["ADBonusballPower"], 0);
}

// The continue is spent when it is granted: a game saved while its skill choice is up, by
// leaving the app there, offers no second continue once loaded, and no second bonus.
TEST(ContinueTest, AContinueLeftDuringItsSkillChoiceIsStillSpentInTheSavedGame) {
  TempDir dir;
  {
    TestGame game(dir.path());
    StartGameAndPickFirstSkill(game);
    LoseAtWave(game, 30);
    game.Press("ContinueButton");
    game.Advance(1);                              // the choice is on its way
    game.Do({{"do", "app"}, {"event", "back"}});  // the back key quits, writing the record
  }
  TestGame game(dir.path());
  game.Press("PlayButton");
  game.Press("LoadPlayButton");
  game.Advance(2.5);
  game.SetGame("isGameOver", true);
  game.Frames(2);
  const json state = game.State();
  EXPECT_TRUE(game.Visible(state, "GameOverPannel"));
  EXPECT_FALSE(game.Visible(state, "ContinueButton"));
  EXPECT_EQ(state["record"]["ADBonusballPower"], 2);
}

// A game over within the 0.4 s the first choice's panel takes to close, and a continue at once:
// the continue's choice is a between-wave one, which the first panel's closing must not hide or
// take for the first choice, and play goes on after its pick.
TEST(ContinueTest, AContinueWhileTheFirstPanelClosesStillGoesOnAfterItsChoice) {
  TestGame game;
  game.Press("PlayButton");
  game.Advance(3);
  game.Press("SkillCard0");
  game.Advance(0.1);
  game.SetGame("isGameOver", true);
  game.Frames(2);
  game.Press("ContinueButton");
  game.Advance(4);
  json state = game.State();
  EXPECT_EQ(state["timeScale"], 1);
  EXPECT_TRUE(state["record"]["isWarpStart"]);
  ASSERT_TRUE(game.Visible(state, "SkillCard0"));
  game.Press("SkillCard0");
  game.Advance(4);
  state = game.State();
  EXPECT_EQ(CountLog(state, "ContinueGame. 이어하기 완료!"), 1);
  EXPECT_EQ(state["record"]["upgradeHistory"].size(), 2u);
  EXPECT_FALSE(state["game"]["isGameOver"]);
  EXPECT_FALSE(game.Visible(state, "SkillPanel"));
  EXPECT_TRUE(game.Visible(state, "Joystick"));
  EXPECT_EQ(state["timeScale"], 1);
}

int CountWarnings(const json& state) {
  int n = 0;
  for (const auto& line : state["log"])
    if (line["level"] == "warning") ++n;
  return n;
}

// A pool emptied by a damaged save has nothing to offer: the continue goes on without a choice
// instead of waiting for a panel that never opens.
TEST(ContinueTest, BelowTheTopLevelAContinueWithNothingLeftToOfferGoesOnWithoutAChoice) {
  TestGame game;
  StartGameAndPickFirstSkill(game);
  game.SetRecord("skillList", json::array());
  LoseAtWave(game, 30);
  const int warningsBefore = CountWarnings(game.State());
  game.Press("ContinueButton");
  game.Advance(1);
  const json state = game.State();
  EXPECT_EQ(CountLog(state, "업그레이드가 모두 다됐음."), 1);
  EXPECT_EQ(CountWarnings(state), warningsBefore + 1);
  EXPECT_EQ(CountLog(state, "ContinueGame. 이어하기 완료!"), 1);
  EXPECT_FALSE(ADManager::Instance().isADContinue);
  EXPECT_FALSE(state["game"]["continuegameControl"]);
  EXPECT_FALSE(state["game"]["skillPannelOnCheck"]);
  EXPECT_FALSE(game.Visible(state, "SkillPanel"));
  EXPECT_TRUE(game.Visible(state, "Joystick"));
  EXPECT_TRUE(state["record"]["isContinued"]);
  EXPECT_TRUE(state["record"]["isCubeProduce"]);
}

TEST(RefreshTest, RenewsTheOffersAFifthOfASecondLaterOnceAPanelWithNoAdvertisement) {
  TestGame game;
  game.Do({{"do", "ads"}, {"ready", false}});  // the refresh must not need one
  StartGameAndPickFirstSkill(game);
  SkillManager::Instance().TempShow3Skills();  // a between-wave choice
  game.Advance(4);
  json state = game.State();
  ASSERT_TRUE(game.Visible(state, "ResetSkillBtn"));
  game.Press("ResetSkillBtn");
  state = game.State();
  EXPECT_FALSE(state["game"]["isResetSkill"]);
  game.Advance(0.25);
  state = game.State();
  EXPECT_TRUE(state["game"]["isResetSkill"]);
  EXPECT_FALSE(game.Visible(state, "ResetSkillBtn"));
  game.Advance(4);  // the move runs again and shows the panel again, without the refresh
  state = game.State();
  EXPECT_TRUE(game.Visible(state, "SkillCard0"));
  EXPECT_FALSE(game.Visible(state, "ResetSkillBtn"));
}

// A between-wave choice in the warp view with its refresh button up.
void OfferBetweenWaves(TestGame& game) {
  StartGameAndPickFirstSkill(game);
  SkillManager::Instance().TempShow3Skills();
  game.Advance(4);
  ASSERT_TRUE(game.Visible(game.State(), "ResetSkillBtn"));
}

// Presses that may be refused (a control the last press hid): their answer does not matter.
void TryPress(TestGame& game, const std::string& control) {
  game.runner().Execute(json{{"do", "press"}, {"control", control}}.dump());
}

// The refresh is spent at the first tap and only while the cards wait for a pick: a second tap
// before the new offers, or one after a pick while the panel closes, deals nothing, and the
// game goes back to play with the one skill picked.
TEST(RefreshTest, OneRefreshPerPanelAndNoneOnceACardIsPicked) {
  struct Case {
    const char* name;
    std::function<void(TestGame&)> run;
    size_t picks;  // over the game's first
  };
  const Case cases[] = {
      {"two taps 60 ms apart",
       [](TestGame& game) {
         game.Press("ResetSkillBtn");
         EXPECT_FALSE(game.Visible(game.State(), "ResetSkillBtn")) << "spent at the first tap";
         game.Advance(0.06);
         TryPress(game, "ResetSkillBtn");
         game.Advance(4);
         game.Press("SkillCard0");
       },
       1},
      {"a tap 0.3 s after a pick",
       [](TestGame& game) {
         game.Press("SkillCard0");
         game.Advance(0.3);
         TryPress(game, "ResetSkillBtn");
       },
       1},
      {"a tap and a pick in one frame",
       [](TestGame& game) {
         game.Press("ResetSkillBtn");
         TryPress(game, "SkillCard0");
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    OfferBetweenWaves(game);
    c.run(game);
    game.Advance(4);
    const json state = game.State();
    EXPECT_EQ(state["record"]["upgradeHistory"].size(), 1 + c.picks);
    EXPECT_FALSE(game.Visible(state, "SkillPanel"));
    EXPECT_FALSE(game.Visible(state, "Warp"));
    EXPECT_FALSE(state["record"]["isWarpStart"]);
    EXPECT_FALSE(state["game"]["skillPannelOnCheck"]);
    EXPECT_TRUE(game.Visible(state, "PauseButton"));
    EXPECT_TRUE(game.Visible(state, "Frame"));
    EXPECT_NEAR(state["camera"]["pos"][2].get<double>(),
                GameManager::Instance().playCamera->position().z, 1e-3);
  }
}

// The top-level question of the warp view, with the flow's flags as they stand there.
void AskForOneMoreSkill(TestGame& game) {
  StartGameAndPickFirstSkill(game);
  game.SetRecord("currentWave", 80);
  SkillManager::Instance().TempShow3Skills();
  game.Advance(3);
  ASSERT_TRUE(game.Visible(game.State(), "OneMoreSkillButton"));
}

// Picks the first of the extra skill's cards: one skill more taken, and play goes on.
void PickTheExtraSkill(TestGame& game, size_t skillsBefore) {
  game.Press("SkillCard0");
  game.Advance(3);
  const json state = game.State();
  EXPECT_EQ(state["record"]["upgradeHistory"].size(), skillsBefore + 1);
  EXPECT_FALSE(game.Visible(state, "SkillPanel"));
  EXPECT_FALSE(game.Visible(state, "AskOneMoreSkillPanel"));
  EXPECT_TRUE(state["game"]["isAlreadyBallProduce"]);
}

TEST(OneMoreSkillTest, AWatchedAdvertisementOpensTheSkillPanelAtTheNextFrame) {
  TestGame game;
  AskForOneMoreSkill(game);
  game.Press("OneMoreSkillButton");
  json state = game.State();
  EXPECT_TRUE(state["game"]["isADPlaying"]);
  EXPECT_FALSE(game.Visible(state, "SkillCard0"));
  game.Frames(1);
  state = game.State();
  EXPECT_EQ(CountLog(state, "광고 출력 성공"), 1);
  EXPECT_FALSE(state["game"]["isADPlaying"]);
  ASSERT_TRUE(game.Visible(state, "SkillCard0"));
  const size_t before = state["record"]["upgradeHistory"].size();
  game.Press("SkillCard0");
  game.Advance(3);
  state = game.State();
  EXPECT_EQ(state["record"]["upgradeHistory"].size(), before + 1);
  EXPECT_TRUE(state["record"]["oneMoreSkill"]);
  EXPECT_FALSE(game.Visible(state, "AskOneMoreSkillPanel"));
}

// Once the extra skill is granted its cards take the question's place: the question, its
// WATCH AD and its NO THANKS go, and the pick alone goes back to play.
TEST(OneMoreSkillTest, OnceGrantedTheQuestionGoesAndItsCardsAloneRemain) {
  TestGame game;
  AskForOneMoreSkill(game);
  const size_t before = game.State()["record"]["upgradeHistory"].size();
  game.Press("OneMoreSkillButton");
  for (int frame = 0; frame < 60; ++frame) {
    game.Frames(1);
    const json state = game.State();
    if (!game.Visible(state, "SkillCard0")) continue;  // the advertisement's frame
    EXPECT_FALSE(game.Visible(state, "AskOneMoreSkillPanel")) << "frame " << frame;
    EXPECT_FALSE(game.Visible(state, "NoThanksButton")) << "frame " << frame;
    EXPECT_FALSE(game.Visible(state, "OneMoreSkillButton")) << "frame " << frame;
    if (HasFailure()) break;
  }
  PickTheExtraSkill(game, before);
}

// A second choice asked for at the top level while the extra skill's cards are up (the boss
// that the first choice's clearing removed asks for one more a second later) leaves those cards
// to their pick: the watched advertisement's skill is still granted, and play goes on after it.
TEST(OneMoreSkillTest, AChoiceAskedForWhileTheExtraCardsAreUpLeavesThemToTheirPick) {
  TestGame game;
  AskForOneMoreSkill(game);
  const size_t before = game.State()["record"]["upgradeHistory"].size();
  game.Press("OneMoreSkillButton");
  game.Frames(2);
  ASSERT_TRUE(game.Visible(game.State(), "SkillCard0"));
  SkillManager::Instance().TempShow3Skills();
  game.Advance(2);
  const json state = game.State();
  EXPECT_FALSE(game.Visible(state, "AskOneMoreSkillPanel"));
  ASSERT_TRUE(game.Visible(state, "SkillCard0"));
  PickTheExtraSkill(game, before);
}

// A trip to the background while the question is up brings back the question, not the cards
// of an earlier choice: nothing is granted without the advertisement.
TEST(OneMoreSkillTest, BackgroundAndReturnDuringTheQuestionKeepsTheQuestion) {
  TestGame game;
  AskForOneMoreSkill(game);
  const size_t before = game.State()["record"]["upgradeHistory"].size();
  game.Do({{"do", "app"}, {"event", "pause"}});
  game.Do({{"do", "app"}, {"event", "resume"}});
  game.Frames(2);
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "AskOneMoreSkillPanel"));
  EXPECT_FALSE(game.Visible(state, "SkillPanel"));
  EXPECT_FALSE(game.Visible(state, "SkillCard0"));
  game.Press("NoThanksButton");
  game.Advance(3);
  state = game.State();
  EXPECT_EQ(state["record"]["upgradeHistory"].size(), before);
  EXPECT_FALSE(game.Visible(state, "AskOneMoreSkillPanel"));
  EXPECT_FALSE(game.Visible(state, "SkillPanel"));
}

TEST(OneMoreSkillTest, SkippedFailedOrUnreadyAdvertisementsGrantNothingAndTheQuestionStays) {
  struct Case {
    json ads;
    const char* logLine;  // null: nothing is shown, nothing is logged
    const char* level;
  };
  const Case cases[] = {
      {{{"do", "ads"}, {"result", "skipped"}}, "광고 스킵", "info"},
      {{{"do", "ads"}, {"result", "failed"}}, "광고 출력 실패", "error"},
      {{{"do", "ads"}, {"ready", false}}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads.dump());
    TestGame game;
    AskForOneMoreSkill(game);
    game.Do(c.ads);
    game.State();
    game.Press("OneMoreSkillButton");
    game.Frames(2);
    const json state = game.State();
    EXPECT_TRUE(state["game"]["isADPlaying"]);
    EXPECT_FALSE(state["record"]["oneMoreSkill"]);
    EXPECT_FALSE(game.Visible(state, "SkillCard0"));
    EXPECT_TRUE(game.Visible(state, "AskOneMoreSkillPanel"));
    int matching = 0;
    for (const auto& line : state["log"])
      if (c.logLine && line["text"] == c.logLine && line["level"] == c.level) ++matching;
    EXPECT_EQ(matching, c.logLine ? 1 : 0);
  }
}

// Declining ends the advertisement's flow, whatever the advertisement did before: returning
// from the background pauses the game again afterwards.
TEST(OneMoreSkillTest, ADeclineEndsTheAdvertisementFlow) {
  for (const json& ads :
       {json{{"do", "ads"}, {"result", "skipped"}}, json{{"do", "ads"}, {"ready", false}}}) {
    SCOPED_TRACE(ads.dump());
    TestGame game;
    AskForOneMoreSkill(game);
    game.Do(ads);
    game.Press("OneMoreSkillButton");
    game.Frames(2);
    ASSERT_TRUE(game.State()["game"]["isADPlaying"]);
    game.Press("NoThanksButton");
    EXPECT_FALSE(game.State()["game"]["isADPlaying"]);
    game.Advance(3);  // back in play
    json state = game.State();
    ASSERT_FALSE(game.Visible(state, "AskOneMoreSkillPanel"));
    game.Do({{"do", "app"}, {"event", "pause"}});
    game.Do({{"do", "app"}, {"event", "resume"}});
    state = game.State();
    EXPECT_TRUE(state["game"]["GameIsPaused"]);
    EXPECT_TRUE(game.Visible(state, "PausePanel"));
  }
}

TEST(BannerTest, ShowsDuringPlayOnceReadyAndHidesAtHome) {
  TestGame game;
  game.Do({{"do", "ads"}, {"ready", false}});
  game.State();
  game.Press("PlayButton");
  ADManager::Instance().ShowBanner();  // a second poll before the placement is ready
  game.Advance(1);                     // still gliding into play: game time runs
  json state = game.State();
  EXPECT_FALSE(state["services"]["banner"]);
  EXPECT_EQ(CountLog(state, "false"), 2);
  game.Do({{"do", "ads"}, {"ready", true}});
  game.Advance(0.55);
  state = game.State();
  EXPECT_TRUE(state["services"]["banner"]);
  EXPECT_TRUE(game.Visible(state, "Banner"));
  EXPECT_EQ(CountLog(state, "배너광고 보여줘!!"), 2);

  game.Advance(3);
  game.Press("SkillCard0");
  game.Advance(1);
  game.SetGame("isGameOver", true);
  game.Frames(2);
  game.Press("HomeButton");
  EXPECT_FALSE(game.State()["services"]["banner"]);
}

TEST(BannerTest, AStopCancelsThePollsStillWaiting) {
  TestGame game;
  game.Do({{"do", "ads"}, {"ready", false}});
  game.State();
  game.Press("PlayButton");
  ADManager::Instance().ShowBanner();
  game.Advance(1);
  ADManager::Instance().StopBanner();
  game.Do({{"do", "ads"}, {"ready", true}});
  game.Advance(1.5);
  json state = game.State();
  EXPECT_FALSE(state["services"]["banner"]);
  EXPECT_FALSE(game.Visible(state, "Banner"));
  EXPECT_EQ(CountLog(state, "배너광고 보여줘!!"), 0);

  // A banner asked for after the stop still comes.
  ADManager::Instance().ShowBanner();
  game.Frames(1);
  state = game.State();
  EXPECT_TRUE(state["services"]["banner"]);
  EXPECT_EQ(CountLog(state, "배너광고 보여줘!!"), 1);
}

TEST(AdsCommandTest, RejectsBadArgumentsAndChangesNothing) {
  TestGame game;
  for (const json& bad :
       {json{{"do", "ads"}, {"ready", "yes"}}, json{{"do", "ads"}, {"result", "watched"}},
        json{{"do", "ads"}, {"result", 1}}}) {
    const json answer = game.Do(bad, /*expectOk=*/false);
    EXPECT_TRUE(answer["error"].is_string()) << bad.dump();
  }
  const auto* ads = game.engine().scene().FindComponent<LocalAds>();
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(ads->simulatedReady);
  EXPECT_EQ(ads->simulatedResult, AdShowResult::Finished);
}

TEST(AdsServiceTest, BothBehavioursInitialiseTheServiceWithTheirOwnSettings) {
  TestGame game;
  const auto* ads = game.engine().scene().FindComponent<LocalAds>();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->initializeCount, 2);
}

// ---- The window build's advertisement screen ----

class AdOverlayTest : public ::testing::Test {
 protected:
  AdOverlayTest() {
    ads_ = game_.engine().scene().FindComponent<LocalAds>();
    ads_->useOverlay = true;
  }
  TestGame game_;
  LocalAds* ads_ = nullptr;
};

TEST_F(AdOverlayTest, HoldsTheGameAndDeliversTheResultAfterClosing) {
  StartGameAndPickFirstSkill(game_);
  game_.SetRecord("currentWave", 80);
  SkillManager::Instance().TempShow3Skills();
  game_.Advance(3);
  game_.Press("OneMoreSkillButton");
  json state = game_.State();
  ASSERT_TRUE(game_.Visible(state, "AdOverlay"));
  EXPECT_TRUE(game_.Visible(state, "AdSkipButton"));
  EXPECT_FALSE(game_.Visible(state, "AdCloseButton"));
  EXPECT_EQ(state["timeScale"], 0);
  EXPECT_TRUE(state["audioPaused"]);
  EXPECT_EQ(CountLog(state, "저장 완료"), 1);  // the game went to the background: it saved
  const double gameTime = state["gameTime"];

  game_.Advance(3);
  state = game_.State();
  EXPECT_EQ(state["gameTime"], gameTime);  // nothing moves underneath
  EXPECT_EQ(state["ui"]["AdCountdown"]["text"], "Reward in 2");
  game_.Advance(2.1);
  state = game_.State();
  EXPECT_FALSE(game_.Visible(state, "AdSkipButton"));
  ASSERT_TRUE(game_.Visible(state, "AdCloseButton"));
  EXPECT_FALSE(game_.Visible(state, "SkillCard0"));  // nothing granted before it closes

  game_.Press("AdCloseButton");
  state = game_.State();
  EXPECT_FALSE(game_.Visible(state, "AdOverlay"));
  EXPECT_EQ(state["timeScale"], 1);
  EXPECT_FALSE(state["audioPaused"]);
  // Returning to the app with the advertisement's flow under way opens no pause menu.
  EXPECT_FALSE(game_.Visible(state, "PausePanel"));
  EXPECT_TRUE(game_.Visible(state, "SkillCard0"));
  EXPECT_FALSE(game_.Visible(state, "AdSkippedNote"));
  EXPECT_EQ(CountLog(state, "광고 출력 성공"), 1);
}

TEST_F(AdOverlayTest, ASkipClosesAtOnceAndGrantsNothing) {
  game_.SetRecord("haveBalls", {0, 15, 16, 17, 1});
  game_.Press("SkinPanelButton");
  game_.Press("SkinAds1");
  ASSERT_TRUE(game_.Visible(game_.State(), "AdOverlay"));
  game_.Press("AdSkipButton");
  const json state = game_.State();
  EXPECT_FALSE(game_.Visible(state, "AdOverlay"));
  EXPECT_EQ(CountLog(state, "광고 스킵"), 1);
  EXPECT_EQ(state["record"]["watchedAds"], json::array({0}));
  EXPECT_TRUE(game_.Visible(state, "SkinAds1"));
  EXPECT_FALSE(game_.Visible(state, "PausePanel"));
  // Back in the game, a word on why nothing came of it, for a moment.
  ASSERT_TRUE(game_.Visible(state, "AdSkippedNote"));
  EXPECT_EQ(state["ui"]["AdSkippedNote"]["text"], "Watch to the end for the reward");
  game_.Advance(3);
  EXPECT_FALSE(game_.Visible(game_.State(), "AdSkippedNote"));
}

}  // namespace

namespace {

TEST(BotContinueTest, TheBuiltInPlayerContinuesOncePerGame) {
  TestGame game;
  // Cubes eight times as fast: games end sooner, which is all this test needs of them.
  GameManager::Instance().defaultCubeVelocity *= 8;
  std::ostringstream out;
  RunBot(game.engine(), game.runner(), BotLimits{4, std::nullopt}, out);
  std::vector<std::string> summaries;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("game ", 0) == 0) summaries.push_back(line);
  ASSERT_EQ(summaries.size(), 4u) << out.str();
  // Each game's first game over is continued and its second is not; the fourth ends the run.
  const bool expected[] = {true, false, true, false};
  for (size_t i = 0; i < summaries.size(); ++i)
    EXPECT_EQ(summaries[i].find("| continues") != std::string::npos, expected[i]) << summaries[i];
}

// At the top level a continue leaves the game-over panel up for a fifth of a second: that is
// still the one game over, not one per frame of the wait.
TEST(BotContinueTest, OneGameOverCountsOnceThroughTheContinuesDelay) {
  TestGame game;
  StartGameAndPickFirstSkill(game);
  LoseAtWave(game, 80);
  std::ostringstream out;
  const double now = game.State()["gameTime"];
  RunBot(game.engine(), game.runner(), BotLimits{std::nullopt, now + 0.5}, out);
  int summaries = 0;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("game ", 0) == 0) ++summaries;
  EXPECT_EQ(summaries, 1) << out.str();
  EXPECT_EQ(DataManager::Instance().gameData().ADBonusballPower, 2);  // continued once
}

// What the balance report reads: per strategy, the events of whole games. Every game ends once
// without a continue, a skill taken was offered, the front cube's lane is one of the seven, and
// time runs forward within a game. The strategies play differently from the same seed.
TEST(BotStrategyTest, EveryStrategyWritesWholeGamesOfConsistentEvents) {
  std::vector<std::string> streams;
  for (std::string_view name : kBotStrategyNames) {
    gf::Rng().Seed(6);
    TestGame game;
    GameManager::Instance().defaultCubeVelocity *= 8;
    std::ostringstream out, events;
    RunBot(game.engine(), game.runner(), BotLimits{4, std::nullopt}, out,
           BotChoices{*BotStrategyNamed(name), 6, &events});
    streams.push_back(events.str());
    std::istringstream lines(events.str());
    int current = 1, finalEnds = 0, choices = 0;
    double lastT = 0;
    for (std::string line; std::getline(lines, line);) {
      const json e = json::parse(line);
      ASSERT_GE(e["game"].get<int>(), current) << name << ": " << line;
      if (e["game"] != current) current = e["game"], lastT = 0;
      EXPECT_GE(e["t"].get<double>(), lastT) << name << ": " << line;
      lastT = e["t"];
      if (e["event"] == "skills") {
        ++choices;
        const auto& offered = e["offered"];
        EXPECT_NE(std::find(offered.begin(), offered.end(), e["taken"]), offered.end()) << line;
      } else if (e["event"] == "end") {
        EXPECT_GE(e["lane"].get<int>(), 1) << line;
        EXPECT_LE(e["lane"].get<int>(), 7) << line;
        if (!e["continues"]) ++finalEnds;
      }
    }
    EXPECT_EQ(finalEnds, 2) << name << ": four game overs, each game continued once";
    EXPECT_GT(choices, 0) << name;
  }
  EXPECT_NE(streams[0], streams[1]) << "random aim plays as the built-in player does";
  EXPECT_NE(streams[0], streams[2]) << "random skills play as the built-in player does";
  EXPECT_EQ(BotStrategyNamed("best"), std::nullopt);
}

}  // namespace
