// Starting, restarting, continuing and leaving games in any order and at any moment: one row
// production at a time, and a home screen with nothing of play left on it.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "scene/GameScene.h"
#include "test_game.h"

using nlohmann::json;

namespace {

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
  static int Rows(TestGame& game) { return game.State()["record"]["generatedNumCube"]; }

  TempDir dir;
};

// Each case ends the running game's production and starts it again while the running task still
// waits out its interval; afterwards rows must come at the interval's pace, not twice as fast.
TEST_F(PlayLifecycleTest, RowsComeAtOneProductionsPaceWhateverRestartsIt) {
  const float term = SceneValues::defaultProduceTerm;
  struct Case {
    const char* name;
    std::function<void(TestGame&)> interrupt;
  };
  const auto restartFromPause = [](TestGame& game) {
    game.Press("PauseButton");
    game.Press("PauseRestartButton");
    PickFirstCard(game);
  };
  const auto gameOver = [](TestGame& game) {
    game.Do({{"do", "set"}, {"path", "game.isGameOver"}, {"value", true}});
    game.Advance(0.2);
  };
  const Case cases[] = {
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
         game.Do({{"do", "set"}, {"path", "record.timeStopDuration"}, {"value", 0.2}});
         game.Do({{"do", "set"}, {"path", "game.isTimeStopCube"}, {"value", true}});
         game.Advance(1.5);
       }},
  };
  for (const Case& c : cases) {
    TempDir own;
    TestGame game(own.path());
    EnterPlay(game);
    // Past the first interval, so the start guard no longer holds a second start back; then to
    // just after a row, where the running task has the longest wait ahead of it.
    game.Advance(term + 0.2);
    const int before = Rows(game);
    while (Rows(game) == before) game.Frames(1);
    game.Frames(6);
    c.interrupt(game);
    const int start = Rows(game);
    game.Advance(3 * term);
    EXPECT_NEAR(Rows(game) - start, 3, 1) << c.name;
  }
}

}  // namespace
