// Starting, restarting, continuing and leaving games in any order and at any moment: one row
// production at a time, and a home screen with nothing of play left on it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "scene/GameScene.h"
#include "shooting/BallPoolManager.h"
#include "skills/LaserBase.h"
#include "skills/SkillManager.h"
#include "stage/CubeBase.h"
#include "stage/CubeProducer.h"
#include "test_game.h"

using nlohmann::json;

namespace {

// One way through the game, named for the failure message.
struct Scenario {
  const char* name;
  std::function<void(TestGame&)> run;
};

class PlayLifecycleTest : public ::testing::Test {
 protected:
  // From home into play: the move, the pause before the controls, the first skill choice.
  static void EnterPlay(TestGame& game) {
    game.Press("PlayButton");
    game.Advance(2.3);
    PickFirstCard(game);
  }
  // The first skill choice of a new game opens 0.2 s after it starts, with the game stopped.
  static void PickFirstCard(TestGame& game) {
    game.Advance(0.3);
    game.Press("SkillCard0");
    game.Advance(0.5);
  }
  // A cube at the wall: the game-over screen from the next step on.
  static void GameOverNow(TestGame& game) {
    game.SetGame("isGameOver", true);
    game.Frames(2);
  }
  static int Rows(TestGame& game) { return game.State()["record"]["generatedNumCube"]; }
  // A between-wave choice, its refresh tapped and a card picked in the same frame (two fingers).
  static void RefreshAndPickInOneFrame(TestGame& game) {
    SkillManager::Instance().TempShow3Skills();
    game.Advance(4);
    ASSERT_TRUE(game.Visible(game.State(), "ResetSkillBtn"));
    game.Press("ResetSkillBtn");
    game.Press("SkillCard0");
  }
};

// Each case ends the running game's production and starts it again while the running task still
// waits out its interval; afterwards rows must come at the interval's pace, not twice as fast.
TEST_F(PlayLifecycleTest, RowsComeAtOneProductionsPaceWhateverRestartsIt) {
  const float term = SceneValues::defaultProduceTerm;
  const auto restartFromPause = [](TestGame& game) {
    game.Press("PauseButton");
    game.Press("PauseRestartButton");
    PickFirstCard(game);
  };
  const auto gameOver = [](TestGame& game) {
    game.SetGame("isGameOver", true);
    game.Advance(0.2);
  };
  const Scenario cases[] = {
      {"two restarts from the pause menu",
       [&](TestGame& game) {
         restartFromPause(game);
         game.Advance(term + 0.5);
         restartFromPause(game);
       }},
      {"restart within one interval of a game over",
       [&](TestGame& game) {
         gameOver(game);
         game.Press("RestartButton");
         PickFirstCard(game);
       }},
      {"continue",
       [&](TestGame& game) {
         gameOver(game);
         GameManager::Instance().ContinueGameStart(0.2f);
         game.Advance(0.3);
       }},
      {"end of a short time stop",
       [&](TestGame& game) {
         game.SetRecord("timeStopDuration", 0.2);
         game.SetGame("isTimeStopCube", true);
         game.Advance(1.5);
       }},
  };
  for (const Scenario& c : cases) {
    TestGame game;
    EnterPlay(game);
    // Past the first interval, so the start guard no longer holds a second start back; then to
    // just after a row, where the running task has the longest wait ahead of it.
    game.Advance(term + 0.2);
    const int before = Rows(game);
    while (Rows(game) == before) game.Frames(1);
    game.Frames(6);
    c.run(game);
    const int start = Rows(game);
    game.Advance(3 * term);
    EXPECT_NEAR(Rows(game) - start, 3, 1) << c.name;
  }
}

// ---- Production after the boss and after a game over ----

class ProductionComesBackTest : public PlayLifecycleTest {
 protected:
  static bool WaitFor(TestGame& game, const std::function<bool()>& done, double seconds) {
    for (int frame = 0; frame < seconds * 60 && !done(); ++frame) game.Frames(1);
    return done();
  }
  static std::vector<gf::GameObject*> Bosses(TestGame& game) {
    return game.engine().scene().FindAllWithTag("KingMobCube");
  }
  // The volley stops once the boss is in, so that only the test kills it.
  static void BossComes(TestGame& game) {
    ASSERT_TRUE(WaitFor(
        game, [&] { return !Bosses(game).empty(); }, 10));
    GameManager::Instance().ballPoolManager->ShootBallStop();
  }
  // The next row is the first of boss wave 5.
  static void ToTheBoss(TestGame& game) {
    game.SetRecord("currentWave", 5);
    BossComes(game);
  }
  // Just after the boss wave's row, before its boss comes.
  static void ToTheBossWaveRow(TestGame& game) {
    game.SetRecord("currentWave", 5);
    const int before = Rows(game);
    ASSERT_TRUE(WaitFor(
        game, [&] { return Rows(game) > before; }, 4));
  }
  static void KillTheBoss(TestGame& game) {
    ASSERT_EQ(Bosses(game).size(), 1u);
    Bosses(game).front()->GetComponent<CubeBase>()->SetHP(1000000);
  }
  // The between-wave choice opens a second after the boss's death, once the glide is over.
  static void PickWhenOffered(TestGame& game) {
    ASSERT_TRUE(WaitFor(
        game,
        [&] {
          const json state = game.State();
          return game.Visible(state, "SkillPanel") && game.Visible(state, "SkillCard0");
        },
        6));
    game.Advance(0.2);
    game.Press("SkillCard0");
    game.Advance(1);  // the panel's closing and the glide back to play
  }
  // The boss task of a wave outlives a continue made before its boss came: the boss still comes,
  // and its death asks for a choice.
  static void ThenItsBoss(TestGame& game) {
    BossComes(game);
    KillTheBoss(game);
    PickWhenOffered(game);
  }
  // A time stop whose end, a second after the cubes move again, restarts production.
  static void TimeStop(TestGame& game, double seconds) {
    game.SetRecord("timeStopDuration", seconds);
    game.SetGame("isTimeStopCube", true);
  }
  // The cubes move again and one reaches the wall before the time stop's last second is over.
  static void TimeStopEndingInAGameOver(TestGame& game) {
    TimeStop(game, 1);
    game.Advance(1.5);
    GameOverNow(game);
    game.Advance(1);
  }
  // The game ends while the choice after the boss is up (rows can come during a choice that a
  // time stop's end let production resume under), and the card is picked under the game over.
  static void PickUnderTheGameOverScreen(TestGame& game) {
    ToTheBoss(game);
    KillTheBoss(game);
    game.Advance(2.5);
    GameOverNow(game);
    PickWhenOffered(game);
  }
};

// Every order ends with rows coming at the interval's pace: none that leaves the field empty for
// good, none that brings them twice as fast. The boss dies early or late in its wave, before or
// after the boss task lets production run again; a continue, a restart, going home and time
// stops come in between; and the game can be over when production is started again (a time
// stop that ends then, or a pick made under the game-over screen).
TEST_F(ProductionComesBackTest, RowsComeAgainAfterTheBossAndAfterAGameOverInAnyOrder) {
  const float term = SceneValues::defaultProduceTerm;
  const Scenario cases[] = {
      {"boss killed as it comes",
       [](TestGame& game) {
         ToTheBoss(game);
         KillTheBoss(game);
         PickWhenOffered(game);
       }},
      {"boss killed after its task let production run again",
       [](TestGame& game) {
         ToTheBoss(game);
         game.Advance(10.5);
         EXPECT_TRUE(game.State()["record"]["isCubeProduce"]);
         KillTheBoss(game);
         PickWhenOffered(game);
       }},
      {"continue with the boss in play",
       [](TestGame& game) {
         ToTheBoss(game);
         game.Advance(1);
         GameOverNow(game);
         game.Press("ContinueButton");
         PickWhenOffered(game);
       }},
      {"continue before the boss comes",
       [](TestGame& game) {
         ToTheBossWaveRow(game);
         GameOverNow(game);
         game.Press("ContinueButton");
         PickWhenOffered(game);
         ThenItsBoss(game);
       }},
      {"a slow continue before the boss comes",
       [](TestGame& game) {
         ToTheBossWaveRow(game);
         GameOverNow(game);
         game.Press("ContinueButton");
         game.Advance(5);  // the boss is due while the continue's choice is still up
         PickWhenOffered(game);
         ThenItsBoss(game);
       }},
      {"restart from the pause menu before the boss comes",
       [](TestGame& game) {
         ToTheBossWaveRow(game);
         game.Press("PauseButton");
         game.Press("PauseRestartButton");
         PickFirstCard(game);
       }},
      {"boss killed in a time stop, picked before it ends",
       [](TestGame& game) {
         ToTheBoss(game);
         TimeStop(game, 8);
         game.Advance(0.5);
         KillTheBoss(game);
         PickWhenOffered(game);
       }},
      {"boss killed in a time stop, picked after it ends",
       [](TestGame& game) {
         ToTheBoss(game);
         TimeStop(game, 1);
         game.Advance(0.5);
         KillTheBoss(game);
         game.Advance(3);
         PickWhenOffered(game);
       }},
      {"home just after the return, then a new game to its boss",
       [](TestGame& game) {
         ToTheBoss(game);
         KillTheBoss(game);
         PickWhenOffered(game);
         game.Press("PauseButton");
         game.Press("PauseHomeButton");
         game.Advance(3);
         EnterPlay(game);
         ToTheBoss(game);
         KillTheBoss(game);
         PickWhenOffered(game);
       }},
      {"a time stop ends while the game is over, then a restart",
       [](TestGame& game) {
         TimeStopEndingInAGameOver(game);
         game.Press("RestartButton");
         PickFirstCard(game);
       }},
      {"a time stop ends while the game is over, then a continue",
       [](TestGame& game) {
         TimeStopEndingInAGameOver(game);
         game.Press("ContinueButton");
         PickWhenOffered(game);
       }},
      {"a pick under the game-over screen, then a continue",
       [](TestGame& game) {
         PickUnderTheGameOverScreen(game);
         game.Press("ContinueButton");
         PickWhenOffered(game);
       }},
      {"a pick under the game-over screen, then a restart",
       [](TestGame& game) {
         PickUnderTheGameOverScreen(game);
         game.Press("RestartButton");
         PickFirstCard(game);
       }},
      {"nothing left to offer when the boss dies",
       [](TestGame& game) {
         ToTheBoss(game);
         game.SetRecord("skillList", json::array());
         KillTheBoss(game);
         game.Advance(2);
         EXPECT_FALSE(game.Visible(game.State(), "SkillPanel"));
       }},
  };
  for (const Scenario& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    gf::Rng().Seed(1);  // the same first pick, whichever cases ran before
    EnterPlay(game);
    game.Advance(4);
    c.run(game);
    game.Advance(term);  // the first row of a continue or a new game may still be coming
    const int start = Rows(game);
    game.Advance(3 * term);
    EXPECT_NEAR(Rows(game) - start, 3, 1) << c.name;
  }
}

// ---- A new game starts with nothing of the old one ----

// A boss wave starts its boss (3 s after its first row) and its barriers (10 to 20 s after the
// task starts, again after the boss has been in for 10 s). A restart or a new game from home in
// that time ends the boss wave's game, and a fresh wave-1 game must not get them: an old boss
// would come with no hit points, raise the saved wave by 5 and open a choice there. A continue
// keeps the game.
TEST_F(ProductionComesBackTest, TheBossAndTheBarriersOfABossWaveComeInItsOwnGameOnly) {
  struct Case {
    const char* name;
    std::function<void(TestGame&)> run;
    bool sameGame;
  };
  const Case cases[] = {
      {"restart from the pause menu",
       [](TestGame& game) {
         game.Press("PauseButton");
         game.Press("PauseRestartButton");
         PickFirstCard(game);
       },
       false},
      {"restart from the game-over panel",
       [](TestGame& game) {
         GameOverNow(game);
         game.Press("RestartButton");
         PickFirstCard(game);
       },
       false},
      {"home, then a new game",
       [](TestGame& game) {
         game.Press("PauseButton");
         game.Press("PauseHomeButton");
         game.Advance(3);
         EnterPlay(game);
       },
       false},
      {"continue after a game over",
       [](TestGame& game) {
         GameOverNow(game);
         game.Press("ContinueButton");
         PickWhenOffered(game);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    gf::Rng().Seed(3);
    EnterPlay(game);
    game.Advance(4);
    // Wave 60 is divisible by 3 and by 4: both barriers.
    game.SetRecord("levelCriteria", 12);
    game.SetRecord("currentWave", 60);
    const int before = Rows(game);
    ASSERT_TRUE(WaitFor(
        game, [&] { return Rows(game) > before; }, 4));
    c.run(game);
    const CubeProducer& producer = CubeProducer::Instance();
    bool boss = false, barrier = false, choice = false;
    for (int frame = 0; frame < 40 * 60; ++frame) {
      game.Frames(1);
      boss |= !Bosses(game).empty();
      barrier |= producer.Barrier->activeSelf() || producer.Barrier2->activeSelf();
      choice |= GameManager::Instance().skillPannelOnCheck;
    }
    EXPECT_EQ(boss, c.sameGame) << "boss";
    EXPECT_EQ(barrier, c.sameGame) << "barrier";
    if (!c.sameGame) {
      const json record = game.State()["record"];
      EXPECT_FALSE(choice) << "a between-wave choice in a fresh game";
      EXPECT_LT(record["currentWave"].get<int>(), 5);
      EXPECT_EQ(record["saveWave"], 1);
    }
  }
}

// A continue taken at once, while the ended game's producers still wait out their intervals:
// none of them may wake into the continued game. No row comes during the continue's skill
// choice, and afterwards there is one producer of each kind: a beam a second at laser-term
// level 5, a pair of missiles every 4 s, a row every interval.
TEST_F(ProductionComesBackTest, APromptContinueBringsBackOneProducerOfEachKind) {
  const float term = SceneValues::defaultProduceTerm;
  TestGame game;
  gf::Rng().Seed(1);
  EnterPlay(game);
  SkillManager::Instance().UpgradeLaser();
  SkillManager::Instance().UpgradeGuidedMissile();
  game.SetRecord("laserTermLv", 5);
  game.Advance(term + 0.2);
  const int before = Rows(game);
  ASSERT_TRUE(WaitFor(
      game, [&] { return Rows(game) > before; }, 4));
  game.Frames(6);
  GameOverNow(game);
  game.Press("ContinueButton");
  const int atContinue = Rows(game);
  game.Advance(term + 1);  // the choice is up while every old interval runs out
  EXPECT_EQ(Rows(game), atContinue) << "rows came during the continue's skill choice";
  PickWhenOffered(game);
  game.Advance(1);

  int beams = 0, missiles = 0;
  game.engine().scene().audio().SetPlayListener([&](const gf::StartedSound& s) {
    beams += s.clip == "laser_beam" ? 1 : 0;
    missiles += s.clip == "missile_launch" ? 1 : 0;
  });
  const int start = Rows(game);
  game.Advance(8);
  game.engine().scene().audio().SetPlayListener(nullptr);
  EXPECT_NEAR(beams, 8, 1);
  EXPECT_NEAR(missiles, 4, 2);
  EXPECT_NEAR(Rows(game) - start, 8 / term, 1);
}

// What flies when a game is left: a missile pair, a beam, diagonal, head-shot and fragment balls,
// both barriers. Nothing of it may act in the next game, nor stay at home.
TEST_F(ProductionComesBackTest, WeaponsBallsAndBarriersInPlayGoWithTheirGame) {
  struct Way {
    const char* name;
    bool fromGameOver;
    const char* presses[2];
  };
  const Way ways[] = {
      {"restart from the pause menu", false, {"PauseButton", "PauseRestartButton"}},
      {"restart from the game-over panel", true, {"RestartButton", nullptr}},
      {"home from the pause menu", false, {"PauseButton", "PauseHomeButton"}},
      {"home from the game-over panel", true, {"HomeButton", nullptr}},
  };
  const char* const flying[] = {"GuidedMissile", "Laser", "DiagonalBall", "HeadShotBall",
                                "ParticleBall"};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TestGame game;
    EnterPlay(game);
    if (way.fromGameOver) GameOverNow(game);
    gf::Scene& scene = game.engine().scene();
    const SkillManager& skills = SkillManager::Instance();
    const BallPoolManager& volley = *GameManager::Instance().ballPoolManager;
    const CubeProducer& producer = CubeProducer::Instance();
    // Each where the game puts it: the beam on its own, the fragments in theirs.
    for (const gf::Template* t :
         {&skills.GuidedMissile1, &skills.GuidedMissile2, &volley.DiagonalBallLeft,
          &volley.DiagonalBallRight, &volley.HeadShotBall[0]})
      scene.pool().Spawn(*t, {0, 1, -10}, GameManager::Instance().BallContainer);
    scene.pool().Spawn(skills.Laser, {0, 1, LaserBase::kStartZ});
    scene.pool().Spawn(skills.CubeParticles[0], {0, 1, -10}, skills.CubeParticleContainer);
    producer.Barrier->SetActive(true);
    producer.Barrier2->SetActive(true);
    for (const char* tag : flying) ASSERT_FALSE(scene.FindAllWithTag(tag).empty()) << tag;
    for (const char* control : way.presses)
      if (control) game.Press(control);
    game.Frames(1);
    for (const char* tag : flying) EXPECT_TRUE(scene.FindAllWithTag(tag).empty()) << tag;
    EXPECT_FALSE(producer.Barrier->activeSelf());
    EXPECT_FALSE(producer.Barrier2->activeSelf());
  }
}

// The first boss's alert ("BOSS" and the tip on killing it) is of its game: neither a new game's
// first choice nor the pause menu shows it, frozen there by the stopped game time.
TEST_F(ProductionComesBackTest, TheFirstBossAlertGoesWithItsGameAndUnderThePauseMenu) {
  struct Way {
    const char* name;
    std::function<void(TestGame&)> run;
  };
  const Way ways[] = {
      {"game over, then restart",
       [](TestGame& game) {
         GameOverNow(game);
         game.Press("RestartButton");
         game.Advance(0.3);
         ASSERT_TRUE(game.Visible(game.State(), "SkillPanel")) << "the new first choice";
       }},
      {"restart from the pause menu",
       [](TestGame& game) {
         game.Press("PauseButton");
         game.Press("PauseRestartButton");
         game.Advance(0.3);
         ASSERT_TRUE(game.Visible(game.State(), "SkillPanel")) << "the new first choice";
       }},
      {"the pause menu", [](TestGame& game) { game.Press("PauseButton"); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TestGame game;
    EnterPlay(game);
    ToTheBoss(game);
    ASSERT_TRUE(game.Visible(game.State(), "KillBossTip"));
    way.run(game);
    game.Advance(1);
    const json state = game.State();
    EXPECT_FALSE(game.Visible(state, "textBossAlert"));
    EXPECT_FALSE(game.Visible(state, "KillBossTip"));
  }
}

// Rows keep their spacing through a time stop, whatever comes with it: after the thaw the next
// row comes once the last one has moved a whole interval's way, a thaw never brings rows behind
// a skill choice, and no production comes twice.
TEST_F(ProductionComesBackTest, RowsKeepTheirSpacingThroughATimeStop) {
  const float spacing =
      SceneValues::defaultProduceTerm * SceneValues::defaultCubeVelocity / gf::Clock::kFixedStep;
  const Scenario cases[] = {
      {"a time stop just after a row",
       [](TestGame& game) {
         GameManager::Instance().ballPoolManager->ShootBallStop();
         const int before = Rows(game);
         ASSERT_TRUE(WaitFor(
             game, [&] { return Rows(game) > before; }, 4));
         TimeStop(game, 1);
       }},
      {"a time stop shortly before the boss dies",
       [](TestGame& game) {
         ToTheBoss(game);
         TimeStop(game, 1);
         game.Advance(0.3);
         KillTheBoss(game);
       }},
      {"a continue during a time stop",
       [](TestGame& game) {
         TimeStop(game, 3);
         game.Advance(0.3);
         GameOverNow(game);
         game.Press("ContinueButton");
       }},
      {"a continue at the top level during a long time stop",
       [](TestGame& game) {
         game.SetRecord("currentWave", 80);
         TimeStop(game, 6);
         game.Advance(0.3);
         GameOverNow(game);
         game.Press("ContinueButton");
       }},
  };
  for (const Scenario& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    gf::Rng().Seed(1);
    EnterPlay(game);
    game.Advance(4);
    c.run(game);
    float closest = 100;  // from a new row to the nearest cube ahead of it
    int rowsInChoice = 0, rows = Rows(game);
    gf::Scene& scene = game.engine().scene();
    for (int frame = 0; frame < 14 * 60; ++frame) {
      game.Frames(1);
      const json state = game.State();
      if (game.Visible(state, "SkillPanel") && game.Visible(state, "SkillCard0") &&
          frame % 30 == 0 && !state["record"]["isFirstUpgrade"])
        game.Press("SkillCard0");  // the choice after the boss or before the continue
      if (Rows(game) == rows) continue;
      rows = Rows(game);
      if (state["game"]["skillPannelOnCheck"] || state["record"]["isWarpStart"]) ++rowsInChoice;
      for (gf::GameObject* cube : scene.FindAllWithTag("Cube")) {
        const float ahead =
            cube->position().z - CubeProducer::Instance().CubeStartPoint->position().z;
        if (ahead > 0.1f) closest = std::min(closest, ahead);
      }
    }
    EXPECT_EQ(rowsInChoice, 0);
    EXPECT_GE(closest, spacing - 0.25f);
    EXPECT_GT(rows, 0);
  }
}

// Missiles sound whenever they launch in play: in a game's first stage (its first choice is the
// only one so far), after a between-wave choice and after the top level's move.
TEST_F(ProductionComesBackTest, MissilesSoundWheneverTheyLaunchInPlay) {
  const Scenario cases[] = {
      {"the first stage", [](TestGame&) {}},
      {"after a between-wave choice",
       [](TestGame& game) {
         game.SetRecord("currentWave", 10);
         SkillManager::Instance().TempShow3Skills();
         PickWhenOffered(game);
       }},
      {"after the top level's move",
       [](TestGame& game) {
         game.SetRecord("currentWave", 80);
         game.SetRecord("oneMoreSkill", true);
         SkillManager::Instance().TempShow3Skills();
         game.Advance(4);
         ASSERT_FALSE(game.State()["record"]["isWarpStart"]);
       }},
  };
  for (const Scenario& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    EnterPlay(game);
    c.run(game);
    SkillManager::Instance().UpgradeGuidedMissile();
    int launches = 0;
    game.engine().scene().audio().SetPlayListener(
        [&](const gf::StartedSound& s) { launches += s.clip == "missile_launch" ? 1 : 0; });
    game.Advance(9);
    game.engine().scene().audio().SetPlayListener(nullptr);
    EXPECT_GE(launches, 4);
  }
}

// ---- Going home ----

// What play shows and the home screen must not.
const char* const kPlayScreens[] = {"SkillPanel",    "ResetSkillBtn",  "AskOneMoreSkillPanel",
                                    "PausePanel",    "ResumeButton",   "GameOverPannel",
                                    "PauseButton",   "Joystick",       "Warp",
                                    "Frame",         "textBossAlert",  "KillBossTip",
                                    "RefreshTip",    "PauseTip",       "SkillTip",
                                    "Arrow1",        "Arrow2",         "Arrow3",
                                    "BallProtector", "AskReviewPannel"};

// The alert panels also carry the new-skin alerts, which belong to home as much as to play;
// the top level's alert does not.
void ExpectNoPlayAlert(TestGame& game, const json& state, const std::string& context) {
  if (game.Visible(state, "AlertPanel")) {
    EXPECT_NE(state["ui"]["AlertText"]["text"], "Max Level") << context;
  }
}

// Checks, once the glide home is over, that the screen and the game agree: the home panel, no
// game running under it, nothing of play on it, the game time running.
void ExpectQuietHome(TestGame& game, const std::string& context) {
  game.Advance(2);
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "HomePanel")) << context;
  for (const char* screen : kPlayScreens)
    EXPECT_FALSE(game.Visible(state, screen)) << screen << context;
  ExpectNoPlayAlert(game, state, context);
  EXPECT_EQ(state["timeScale"], 1) << context;
  EXPECT_FALSE(state["record"]["isGamePlaying"]) << context;
  EXPECT_FALSE(state["game"]["skillPannelOnCheck"]) << context;
  EXPECT_FALSE(state["game"]["GameIsPaused"]) << context;
  EXPECT_FALSE(state["record"]["isWarpStart"]) << context;  // the next game's choices read it
  game.Advance(8);  // long enough for any row, volley or panel a stray task would bring
  state = game.State();
  EXPECT_TRUE(game.Visible(state, "HomePanel")) << context;
  EXPECT_EQ(state["timeScale"], 1) << context;
  EXPECT_EQ(state["record"]["generatedNumCube"], 0) << context;
  EXPECT_EQ(state["objects"]["Cube"], 0) << context;
  EXPECT_EQ(state["objects"]["Ball"], 0) << context;
  EXPECT_NEAR(state["camera"]["fov"].get<double>(), 120.8, 1e-3) << context;
  for (const char* screen : kPlayScreens)
    EXPECT_FALSE(game.Visible(state, screen)) << screen << context;
}

TEST_F(PlayLifecycleTest, GoingHomeAtAwkwardMomentsLeavesAQuietHomeScreen) {
  const auto homeFromPause = [](TestGame& game) {
    game.Press("PauseButton");
    game.Press("PauseHomeButton");
  };
  const Scenario cases[] = {
      {"home within 0.4 s of picking the first card",
       [&](TestGame& game) {
         game.Press("PlayButton");
         game.Advance(2.3);
         game.Press("SkillCard0");
         game.Advance(0.1);
         homeFromPause(game);
       }},
      {"background during the glide into play, then home from the pause menu",
       [&](TestGame& game) {
         game.Press("PlayButton");
         game.Advance(0.5);
         game.Do({{"do", "app"}, {"event", "pause"}});
         game.Do({{"do", "app"}, {"event", "resume"}});
         game.Press("PauseHomeButton");
       }},
      {"home within 0.2 s of a restart, before its skill choice opens",
       [&](TestGame& game) {
         EnterPlay(game);
         game.Press("PauseButton");
         game.Press("PauseRestartButton");
         homeFromPause(game);
       }},
      {"home while the top level's Max Level alert shows",
       [&](TestGame& game) {
         EnterPlay(game);
         game.SetRecord("currentWave", 80);
         game.SetRecord("oneMoreSkill", true);
         SkillManager::Instance().TempShow3Skills();
         game.Advance(1.5);
         ASSERT_EQ(game.State()["ui"]["AlertText"]["text"], "Max Level");
         homeFromPause(game);
       }},
      {"home from the game-over panel with the review prompt unanswered",
       [&](TestGame& game) {
         EnterPlay(game);
         GameOverNow(game);
         ASSERT_TRUE(game.Visible(game.State(), "AskReviewPannel"));
         game.Press("HomeButton");
       }},
      {"skins and turrets pressed in one frame, then the skin panel closed",
       [&](TestGame& game) {
         game.Press("SkinPanelButton");
         game.Press("TurretPanelButton");
         game.Advance(1.5);
         game.Press("CloseSkinPanelButton");
       }},
      {"refresh and a card in one frame, background and return, then home",
       [&](TestGame& game) {
         EnterPlay(game);
         RefreshAndPickInOneFrame(game);
         game.Do({{"do", "app"}, {"event", "pause"}});
         game.Do({{"do", "app"}, {"event", "resume"}});
         game.Press("PauseHomeButton");
       }},
      {"home during a time stop",
       [&](TestGame& game) {
         EnterPlay(game);
         game.SetGame("isTimeStopCube", true);
         game.Advance(0.5);
         homeFromPause(game);
       }},
  };
  for (const Scenario& c : cases) {
    TestGame game;
    c.run(game);
    ExpectQuietHome(game, std::string(" (") + c.name + ")");
  }
}

// ---- Random press sequences ----

// What a game puts in play: cubes of each kind, balls of each kind, the weapons and the barrier.
// (The protector's balls belong to the turret's shield, which every game sets up for itself.)
const char* const kPlayObjectTags[] = {"Cube",  "KingMobCube",   "TimeStopCube", "BombCube",
                                       "Ball",  "HeadShotBall",  "DiagonalBall", "ParticleBall",
                                       "Laser", "GuidedMissile", "Barrier"};

// A log line of every start and stop of a game: from it on nothing of the game before may be in
// play (the time-stop and bomb timers, which run on, bring only new cubes).
bool StartsOrStopsAGame(const std::string& line) {
  return line == "ResetGame. 변수 초기화 완료!" || line == "StopGame. 변수 초기화 완료!" ||
         line.rfind("Save wave is:", 0) == 0;
}

// One random sequence of presses and events, checked after every step, and within every wait
// after every frame.
class PressSequence {
 public:
  PressSequence(TestGame& game, unsigned seed) : game_(game), rng_(seed) {
    gf::Log::TakeCaptured();
  }

  void Run(int steps) {
    for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
      const json state = game_.State();
      CheckScreenAgreesWithGame(state);
      const Objects before = PlayObjects();
      Act(state);
      CheckNothingOfAnOldGame(before);
      Wait(kWaits[Pick(std::size(kWaits))]);
    }
  }

  // The way home from wherever the presses left the game.
  void GoHome() {
    for (int tries = 0; tries < 40; ++tries) {
      const json state = game_.State();
      CheckScreenAgreesWithGame(state);
      if (game_.Visible(state, "HomePanel")) break;
      bool pressed = false;
      for (const char* control : {"HomeButton", "PauseHomeButton", "SkillCard0", "NoThanksButton",
                                  "NewPlayButton", "PauseButton", "TurretPanelButton"}) {
        if (!game_.Visible(state, control)) continue;
        trail_ += std::string(" home:") + control;
        const Objects before = PlayObjects();
        game_.Press(control);
        CheckNothingOfAnOldGame(before);
        pressed = true;
        break;
      }
      Wait(pressed ? 0.5 : 1);
    }
  }

  const std::string& trail() const { return trail_; }

 private:
  using Objects = std::vector<std::pair<std::string, gf::PoolHandle>>;
  // Two presses may land in the same frame, as two fingers' taps can.
  static constexpr double kWaits[] = {0, 1.0 / 60, 0.1, 0.25, 0.45, 1, 2.5};
  // The controls around a game over, a boss's death, a time stop and the load question.
  static constexpr const char* kTurningPoints[] = {
      "RestartButton",  "ContinueButton", "HomeButton",         "ResetSkillBtn",   "SkillCard0",
      "SkillCard1",     "PauseButton",    "PauseRestartButton", "PauseHomeButton", "ResumeButton",
      "LoadPlayButton", "NewPlayButton",  "OneMoreSkillButton", "NoThanksButton",  "PlayButton"};

  int Pick(std::size_t n) {
    return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng_);
  }
  void Press(const std::string& control) {
    trail_ += " press " + control;
    game_.Press(control);
  }

  void Act(const json& state) {
    std::vector<std::string> controls;
    // Buttons that do something, and toggles (the turret entries, reduced motion).
    for (const auto& [name, entry] : state["ui"].items())
      if ((entry.value("handlers", 0) > 0 || entry.contains("isOn")) && name != "QuitButton")
        controls.push_back(name);
    std::vector<std::string> turningPoints;
    for (const char* control : kTurningPoints)
      if (game_.Visible(state, control)) turningPoints.emplace_back(control);
    const bool cubesInPlay = state["objects"]["Cube"].get<int>() > 0;
    // A game left in an earlier run counts as playing only once it is loaded.
    const bool playing = state["record"]["isGamePlaying"] &&
                         !game_.Visible(state, "AskLoadGamePanel") &&
                         !game_.Visible(state, "HomePanel");
    const bool running = playing && !state["game"]["isGameOver"];
    const int choice = Pick(18);
    if (choice < 4 && !controls.empty()) {
      Press(controls[static_cast<size_t>(Pick(controls.size()))]);
    } else if (choice < 8 && !turningPoints.empty()) {
      Press(turningPoints[static_cast<size_t>(Pick(turningPoints.size()))]);
    } else if (choice == 8) {
      trail_ += " background";
      game_.Do({{"do", "app"}, {"event", "pause"}});
      game_.Do({{"do", "app"}, {"event", "resume"}});
    } else if (choice == 9 && cubesInPlay) {
      trail_ += " gameover";
      game_.SetGame("isGameOver", true);
    } else if (choice == 10 && cubesInPlay) {
      trail_ += " timestop";
      game_.SetGame("isTimeStopCube", true);
    } else if (choice == 11 && playing) {
      trail_ += " bosswave";
      game_.SetRecord("currentWave", 5);
    } else if (choice == 12 && playing && !state["record"]["isFirstUpgrade"] &&
               !state["game"]["continuegameControl"] && !state["game"]["skillPannelOnCheck"] &&
               !state["record"]["isWarpStart"]) {
      // Only a game already under way reaches the top level, and only by rows: not while a
      // skill choice is open or a continue waits for one.
      // Sometimes with the one-more-skill question still to answer.
      const bool answered = Pick(2) == 0;
      trail_ += answered ? " toplevel" : " toplevel-unanswered";
      game_.SetRecord("currentWave", 80);
      game_.SetRecord("oneMoreSkill", answered);
      // And a boss of the top level dies there: its choice asks for one more skill.
      if (!answered) SkillManager::Instance().TempShow3Skills();
    } else if (choice == 13 && running) {
      // What the volley hits while the game runs (a boss included).
      trail_ += " shootdown";
      gf::Scene& scene = game_.engine().scene();
      for (const char* tag : {"Cube", "KingMobCube"})
        for (gf::GameObject* cube : scene.FindAllWithTag(tag))
          cube->GetComponent<CubeBase>()->SetHP(100000);
    } else if (choice == 14 && running) {
      // Weapons in play: missiles and the laser, diagonal and head-shot balls, fragments.
      trail_ += " weapons";
      SkillManager& skills = SkillManager::Instance();
      skills.UpgradeGuidedMissile();
      skills.UpgradeLaser();
      game_.SetRecord("doubleShotLv", 3);
      game_.SetRecord("diagonalShotLv", 2);
      game_.SetRecord("headShotLv", 2);
      game_.SetRecord("fragileCubeLv", 2);
    } else if (choice == 15 && running) {
      trail_ += " barrierwave";
      game_.SetRecord("currentWave", 15);
    } else if (choice == 16 && game_.Visible(state, "PlayButton") &&
               !game_.Visible(state, "SkinPanel") && !state["record"]["skillList"].empty()) {
      // (A record that has never started a game has no skill pool yet, and none left it.)
      // A game left unfinished in an earlier run of the app: play offers to load it.
      trail_ += " leftgame";
      game_.SetRecord("isFirstUpgrade", false);  // picked
      game_.SetRecord("saveWave", kLeftGameWave);
      game_.SetRecord("currentWave", kLeftGameWave + 1);
      game_.SetRecord("isGamePlaying", true);
      Press("PlayButton");
    }
  }

  // Game time in frames, each checked: a game's start or stop leaves nothing of the game before
  // in play, and cards on screen belong to an open choice, or to a panel closing after its pick.
  void Wait(double seconds) {
    trail_ += " wait " + std::to_string(seconds);
    const int frames = static_cast<int>(std::ceil(seconds * 60 - 1e-9));
    for (int frame = 0; frame < frames && !::testing::Test::HasFailure(); ++frame) {
      const Objects before = PlayObjects();
      game_.Frames(1);
      CheckNothingOfAnOldGame(before);
      CheckCardsBelongToAChoice();
    }
  }

  Objects PlayObjects() {
    Objects objects;
    gf::Scene& scene = game_.engine().scene();
    for (const char* tag : kPlayObjectTags)
      for (gf::GameObject* o : scene.FindAllWithTag(tag))
        if (o->activeInHierarchy()) objects.emplace_back(tag, scene.pool().HandleOf(*o));
    return objects;
  }

  void CheckNothingOfAnOldGame(const Objects& before) {
    bool newGame = false;
    for (const gf::LogLine& line : gf::Log::TakeCaptured())
      newGame = newGame || StartsOrStopsAGame(line.text);
    if (!newGame) return;
    for (const auto& [tag, handle] : before) {
      const gf::GameObject* o = handle.get();
      Expect(!o || !o->activeInHierarchy(), "old " + tag);
    }
  }

  void CheckCardsBelongToAChoice() {
    const SkillManager& skills = SkillManager::Instance();
    const bool stale = skills.SkillPanel->activeInHierarchy() && !skills.CardsAwaitPick() &&
                       game_.engine().scene().clock().timeScale > 0;
    staleCardFrames_ = stale ? staleCardFrames_ + 1 : 0;
    // A picked panel closes in 0.4 s.
    Expect(staleCardFrames_ <= 26, "cards on screen with no choice open");
  }

  // What is on screen is what the game is doing.
  void CheckScreenAgreesWithGame(const json& state) {
    const auto shown = [&](const char* name) { return game_.Visible(state, name); };
    const double timeScale = state["timeScale"];
    const bool home = shown("HomePanel");
    if (home) {
      for (const char* screen : kPlayScreens)
        Expect(!shown(screen), std::string(screen) + " at home");
      Expect(!state["game"]["GameIsPaused"], "paused at home");
      Expect(!state["record"]["isWarpStart"], "in the skill view at home");
    }
    if (shown("PausePanel")) {
      Expect(timeScale == 0 && state["game"]["GameIsPaused"], "a pause menu over a running game");
      Expect(!home && !shown("AskLoadGamePanel"), "a pause menu over home or the load question");
      Expect(!shown("SkillCard0"), "a pause menu over skill cards");
    }
    if (shown("AskLoadGamePanel"))
      Expect(state["record"]["saveWave"] == kLeftGameWave && state["record"]["isGamePlaying"],
             "the game left to load is gone");
    if (shown("AskOneMoreSkillPanel"))
      Expect(!shown("SkillCard0"), "the one-more-skill question over skill cards");
    if (timeScale == 0)
      Expect(shown("PausePanel") || (shown("SkillCard0") && state["record"]["isFirstUpgrade"]),
             "the game stands still with nothing to tap");
    if (shown("Warp")) Expect(!home, "the warp at home");
    if (state["objects"]["Cube"].get<int>() > 0 && !state["game"]["isGameOver"])
      Expect(state["record"]["isGamePlaying"] && !home, "rows in play outside a game");
    // Only a continue's choice comes at wave 1; a boss's choice there would be an old game's.
    if (shown("SkillCard0") && state["record"]["isWarpStart"])
      Expect(state["record"]["currentWave"] > 1 || state["game"]["continuegameControl"],
             "between-wave choice at wave 1");
    if (shown("KillBossTip") || shown("textBossAlert"))
      Expect(!shown("PausePanel") && !state["record"]["isFirstUpgrade"], "boss tip in a new game");
  }

  void Expect(bool holds, const std::string& check) {
    if (!holds) ADD_FAILURE() << check << " (" << trail_ << ")";
  }

  static constexpr int kLeftGameWave = 6;
  TestGame& game_;
  std::mt19937 rng_;
  std::string trail_;
  int staleCardFrames_ = 0;
};

// Whatever a player presses, and whenever: random presses of the controls on screen and of the
// ones that turn a game (restart, continue, refresh, the pause menu, the load question), trips to
// the background, cubes reaching the wall, time stops, bosses and their deaths, barriers, the top
// level, weapons in play, then the way home. After every step the screen and the game agree,
// and no game starts or stops with anything of the game before still in play.
TEST_F(PlayLifecycleTest, AnySequenceOfPressesEndsInAQuietHomeScreen) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    TestGame game;
    PressSequence presses(game, seed);
    presses.Run(40);
    presses.GoHome();
    ExpectQuietHome(game, " (seed " + std::to_string(seed) + ":" + presses.trail() + ")");
    if (HasFailure()) break;  // one trail to read is enough
  }
}

// The review prompt left unanswered goes with the game; it is still offered once per run.
TEST_F(PlayLifecycleTest, TheReviewPromptIsOfferedOncePerRunEvenWhenLeftByGoingHome) {
  TestGame game;
  EnterPlay(game);
  GameOverNow(game);
  ASSERT_TRUE(game.Visible(game.State(), "AskReviewPannel"));
  game.Press("HomeButton");
  game.Advance(2);
  EXPECT_FALSE(game.Visible(game.State(), "AskReviewPannel"));
  EnterPlay(game);
  GameOverNow(game);
  EXPECT_FALSE(game.Visible(game.State(), "AskReviewPannel"));
}

// Every way on from the game-over screen takes the review prompt with it, answered or not: left
// up, it would cover the far rows of the game that follows. It is still offered once per run,
// and a store page already opened stays remembered.
TEST_F(PlayLifecycleTest, TheReviewPromptGoesWithTheGameOverScreenWhicheverWayPlayGoesOn) {
  struct Way {
    const char* name;
    bool opensStorePage;
    std::function<void(TestGame&)> run;
  };
  const Way cases[] = {
      {"continue below the top level (a skill choice first)", false,
       [](TestGame& game) {
         game.Press("ContinueButton");
         game.Advance(0.1);
         EXPECT_FALSE(game.Visible(game.State(), "AskReviewPannel")) << "under the skill choice";
         game.Advance(2.5);
         game.Press("SkillCard0");
       }},
      {"continue at the top level (straight back to play)", false,
       [](TestGame& game) {
         game.SetRecord("currentWave", 80);
         game.Press("ContinueButton");
       }},
      {"restart", false, [](TestGame& game) { game.Press("RestartButton"); }},
      {"store page opened, then continue", true,
       [](TestGame& game) {
         game.Press("RateButton");
         game.Press("ContinueButton");
       }},
  };
  for (const Way& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    EnterPlay(game);
    GameOverNow(game);
    ASSERT_TRUE(game.Visible(game.State(), "AskReviewPannel"));
    c.run(game);
    game.Advance(3);
    const json state = game.State();
    EXPECT_FALSE(game.Visible(state, "AskReviewPannel"));
    EXPECT_FALSE(game.Visible(state, "GameOverPannel"));
    EXPECT_FALSE(state["game"]["isGameOver"]);
    EXPECT_EQ(state["record"]["isReviewChecked"], c.opensStorePage);
    GameOverNow(game);
    EXPECT_FALSE(game.Visible(game.State(), "AskReviewPannel")) << "offered twice in one run";
  }
}

// A skin granted at home still shows its two alerts there after a trip into play.
TEST_F(PlayLifecycleTest, NewSkinAlertsStillShowAtHome) {
  TestGame game;
  EnterPlay(game);
  game.Press("PauseButton");
  game.Press("PauseHomeButton");
  game.Advance(2);
  GameManager::Instance().GetBallSkin(3);
  const json state = game.State();
  EXPECT_TRUE(game.Visible(state, "AlertPanel"));
  EXPECT_TRUE(game.Visible(state, "AlertPanel2"));
  EXPECT_EQ(state["ui"]["AlertText"]["text"], "You got a new Ball!");
}

// ---- Restarting ----

// A restart from wherever the camera is ends in one new game in the play view: one first
// choice, its pick kept, the play controls up and nothing of the skill view left.
TEST_F(PlayLifecycleTest, ARestartAtAnAwkwardMomentStartsOneGameInThePlayView) {
  const auto backgroundThenRestart = [](TestGame& game) {
    game.Do({{"do", "app"}, {"event", "pause"}});
    game.Do({{"do", "app"}, {"event", "resume"}});
    ASSERT_TRUE(game.Visible(game.State(), "PausePanel"));
    game.Press("PauseRestartButton");
  };
  const Scenario cases[] = {
      {"during the glide into play",
       [&](TestGame& game) {
         game.Press("PlayButton");
         game.Advance(0.5);
         backgroundThenRestart(game);
       }},
      {"within 0.4 s of a between-wave pick",
       [&](TestGame& game) {
         EnterPlay(game);
         SkillManager::Instance().TempShow3Skills();
         game.Advance(1.5);
         ASSERT_TRUE(game.Visible(game.State(), "SkillPanel"));
         game.Press("SkillCard0");
         game.Advance(0.1);
         backgroundThenRestart(game);
       }},
      {"after a refresh and a card in one frame and a trip to the background",
       [&](TestGame& game) {
         EnterPlay(game);
         RefreshAndPickInOneFrame(game);
         backgroundThenRestart(game);
       }},
      {"during the glide back from the skill view",
       [&](TestGame& game) {
         EnterPlay(game);
         SkillManager::Instance().TempShow3Skills();
         game.Advance(1.5);
         game.Press("SkillCard0");
         game.Advance(0.5);
         backgroundThenRestart(game);
       }},
  };
  for (const Scenario& c : cases) {
    TestGame game;
    c.run(game);
    PickFirstCard(game);
    game.Advance(3);  // past the end of any glide the restart cut short
    const json state = game.State();
    const std::string context = std::string(" (") + c.name + ")";
    EXPECT_FALSE(game.Visible(state, "SkillPanel")) << context;
    EXPECT_EQ(state["record"]["upgradeHistory"].size(), 1u) << context;
    EXPECT_EQ(state["timeScale"], 1) << context;
    for (const char* shown : {"PauseButton", "Joystick", "Frame"})
      EXPECT_TRUE(game.Visible(state, shown)) << shown << context;
    EXPECT_FALSE(game.Visible(state, "Warp")) << context;
    EXPECT_FALSE(state["record"]["isWarpStart"]) << context;
    const glm::vec3 play = GameManager::Instance().playCamera->position();
    EXPECT_NEAR(state["camera"]["pos"][2].get<double>(), play.z, 1e-3) << context;
    EXPECT_NEAR(state["camera"]["fov"].get<double>(), SceneValues::playCamera.fov, 1e-3) << context;
  }
}

// The top level's one-more-skill question belongs to its move: a newer glide into the skill view
// takes it down with the move, so that no question is left up without anyone to answer it.
TEST_F(PlayLifecycleTest, TheOneMoreSkillQuestionGoesWithTheMoveThatAskedIt) {
  TestGame game;
  EnterPlay(game);
  game.SetRecord("currentWave", 80);
  game.SetRecord("oneMoreSkill", false);
  SkillManager::Instance().TempShow3Skills();
  game.Advance(1);
  ASSERT_TRUE(game.Visible(game.State(), "AskOneMoreSkillPanel"));
  game.SetRecord("currentWave", 70);
  SkillManager::Instance().TempShow3Skills();  // a choice below the top level overtakes it
  game.Advance(2.5);
  game.Press("SkillCard0");
  game.Advance(2.5);
  const json state = game.State();
  EXPECT_FALSE(game.Visible(state, "AskOneMoreSkillPanel"));
  EXPECT_FALSE(game.Visible(state, "Warp"));
  EXPECT_TRUE(game.Visible(state, "PauseButton"));
}

// The laser can still kill a boss once the game is over: the game-over screen stays as it is.
TEST_F(PlayLifecycleTest, ABossKilledAfterGameOverOpensNoSkillChoice) {
  TestGame game;
  EnterPlay(game);
  game.SetRecord("currentWave", 5);
  gf::Scene& scene = game.engine().scene();
  for (int i = 0; i < 600 && scene.FindAllWithTag("KingMobCube").empty(); ++i) game.Frames(1);
  ASSERT_FALSE(scene.FindAllWithTag("KingMobCube").empty());
  GameOverNow(game);
  scene.FindAllWithTag("KingMobCube").front()->GetComponent<CubeBase>()->SetHP(100000);
  game.Advance(3);
  const json state = game.State();
  EXPECT_TRUE(game.Visible(state, "GameOverPannel"));
  EXPECT_FALSE(game.Visible(state, "SkillPanel"));
  EXPECT_FALSE(game.Visible(state, "Warp"));
  EXPECT_FALSE(state["game"]["skillPannelOnCheck"]);
}

}  // namespace
