// What the game-over panel and the load question say about the game: the wave, the best, and
// whether this game set a new best.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "test_game.h"

using nlohmann::json;

namespace {

std::string TextOf(const json& state, const std::string& name) {
  return state["ui"].contains(name) ? state["ui"][name].value("text", "") : "";
}

// Plays on at `wave`, then ends the game; what the game-over panel then shows.
json EndGameAt(TestGame& game, int wave) {
  game.SetRecord("currentWave", wave);
  game.Frames(3);
  GameManager::Instance().GameOver();
  game.Frames(2);
  return game.State();
}

TEST(PanelFactsTest, GameOverNamesTheWaveAndTheBestAndMarksANewBestOnlyWhenSet) {
  TestGame game;
  game.SetRecord("BestScore", 9);  // a best from an earlier game
  game.Frames(1);
  game.EnterPlay();
  struct Case {
    int wave;
    bool newBest;
    const char* best;
  };
  // Below the old best, equal to it, then above it: only the last is a new best. Each game
  // ends, restarts, and plays on to the staged wave.
  for (const Case& c :
       {Case{4, false, "BEST 9"}, Case{9, false, "BEST 9"}, Case{12, true, "BEST 12"}}) {
    SCOPED_TRACE(c.wave);
    const json state = EndGameAt(game, c.wave);
    EXPECT_EQ(TextOf(state, "GameOverWave"), "WAVE " + std::to_string(c.wave));
    EXPECT_EQ(TextOf(state, "GameOverBest"), c.best);
    EXPECT_EQ(game.Visible(state, "GameOverNewBest"), c.newBest);
    game.Press("RestartButton");
    game.Advance(2.8);
    game.Do({{"do", "press"}, {"control", "SkillCard0"}}, /*expectOk=*/true);
    game.Advance(0.3);
  }
  // The game after the new best starts from it: reaching it again is no new best.
  EXPECT_FALSE(game.Visible(EndGameAt(game, 12), "GameOverNewBest"));
}

// A best that comes in while a game runs (the cloud copy arriving after the game began; staged
// here) is one this game has yet to beat: ending below it is no new best, passing it is.
TEST(PanelFactsTest, ABestArrivingDuringTheGameIsNoNewBestUntilPassed) {
  TestGame game;
  game.EnterPlay();
  game.SetRecord("currentWave", 3);
  game.Frames(3);
  game.SetRecord("BestScore", 41);
  game.Frames(3);
  GameManager::Instance().GameOver();
  game.Frames(2);
  json state = game.State();
  EXPECT_EQ(TextOf(state, "GameOverBest"), "BEST 41");
  EXPECT_FALSE(game.Visible(state, "GameOverNewBest"));
  game.Press("RestartButton");
  game.Advance(2.8);
  game.Do({{"do", "press"}, {"control", "SkillCard0"}}, /*expectOk=*/true);
  game.Advance(0.3);
  game.SetRecord("BestScore", 41);
  game.Frames(3);
  state = EndGameAt(game, 42);
  EXPECT_EQ(TextOf(state, "GameOverBest"), "BEST 42");
  EXPECT_TRUE(game.Visible(state, "GameOverNewBest"));
}

// Whether the pause button is drawn: shown, with its face and its label not faded out.
bool PauseButtonDrawn() {
  const gf::GameObject* button = gf::Engine::Current().scene().FindAny("PauseButton");
  const gf::GameObject* label = button ? button->FindChild("PauseButtonLabel") : nullptr;
  return button && label && button->activeInHierarchy() &&
         button->GetComponent<gf::UiImage>()->color.a > 0 &&
         label->GetComponent<gf::UiText>()->color.a > 0;
}

bool AimHintsDrawn() {
  for (const char* name : {"Arrow1", "Arrow2", "Arrow3"}) {
    const gf::GameObject* hint = gf::Engine::Current().scene().FindAny(name);
    if (!hint || !hint->activeInHierarchy() || hint->GetComponent<gf::UiText>()->color.a <= 0)
      return false;
  }
  return true;
}

// The aiming hints are for play: a skill choice covers the field and takes no aim.
TEST(PanelFactsTest, TheAimHintsWaitUnderTheSkillChoiceAndShowInPlay) {
  TestGame game;
  game.Press("PlayButton");
  game.Advance(2.3);
  ASSERT_TRUE(GameManager::Instance().SkillPanel->activeInHierarchy());
  game.Frames(2);
  EXPECT_FALSE(AimHintsDrawn()) << "over the first skill choice";
  game.Press("SkillCard0");
  game.Advance(1);
  game.Frames(2);
  EXPECT_TRUE(AimHintsDrawn()) << "in play";
}

// The pause button does nothing at game over, so it is not drawn there; the next game has it.
TEST(PanelFactsTest, ThePauseButtonGoesWithTheGameOverPanelAndComesBackWithPlay) {
  TestGame game;
  game.EnterPlay();
  game.Frames(2);
  EXPECT_TRUE(PauseButtonDrawn()) << "in play";
  GameManager::Instance().GameOver();
  game.Frames(2);
  EXPECT_FALSE(PauseButtonDrawn()) << "at game over";
  game.Press("RestartButton");
  game.Advance(2.8);
  game.Press("SkillCard0");
  game.Advance(1);
  EXPECT_TRUE(PauseButtonDrawn()) << "after a restart";
}

TEST(PanelFactsTest, TheLoadQuestionNamesTheWaveItResumesFrom) {
  TestGame game;
  game.SetRecord("isGamePlaying", true);
  game.SetRecord("saveWave", 16);
  game.SetRecord("currentWave", 17);
  game.Press("PlayButton");
  game.Frames(2);
  const json state = game.State();
  ASSERT_TRUE(game.Visible(state, "AskLoadGamePanel"));
  EXPECT_EQ(TextOf(state, "AskLoadGameWave"), "Resume from wave 16");
}

TEST(PanelFactsTest, ThePauseHistoryNamesEachSkillTakenWithItsLevel) {
  TestGame game;
  game.EnterPlay();
  game.SetRecord("upgradeHistory", {"laser", "ballHP", "laser", "notASkill"});
  game.Press("PauseButton");
  game.Frames(2);
  // Repeats make levels, in the order first taken; a name the game does not know shows as it is.
  EXPECT_EQ(TextOf(game.State(), "HistorySummary"),
            "Laser \xC3\x97"
            "2   Ball HP \xC3\x97"
            "1   notASkill \xC3\x97"
            "1");
}

}  // namespace
