// The aim lines as the window draws them through the real scene: in play, and never over a
// screen that holds play nor at game over, where the game leaves them as they last were.
#include <gtest/gtest.h>

#include <vector>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "look/GameLook.h"
#include "platform/desktop/LookTypes.h"
#include "platform/render.h"
#include "skills/SkillManager.h"
#include "test_game.h"

namespace {

TEST(AimLinesShownTest, TheWindowDrawsTheAimLinesInPlayOnly) {
  TestGame game;
  GameManager& gm = GameManager::Instance();
  gf::desktop::SceneLook look(GameLook());
  gf::desktop::FrameView view;
  std::vector<glm::vec3> colours;
  for (const gf::GameObject* line : {gm.Line, gm.Line2})
    colours.push_back(glm::vec3(line->GetComponent<gf::LineRenderer>()->color));
  // A frame later, whether the window draws a strip in an aim line's colour.
  auto aimDrawn = [&] {
    game.Frames(1);
    look.Gather(game.engine().scene(), 1.0 / 60, &view);
    for (const gf::desktop::RibbonVertex& v : view.ribbons)
      for (glm::vec3 colour : colours)
        if (v.uvKind.z == static_cast<float>(gf::desktop::RibbonKind::Line) &&
            glm::vec3(v.color) == colour)
          return true;
    return false;
  };
  auto advanceUntil = [&](gf::GameObject* panel, bool shown) {
    for (int i = 0; i < 600 && panel->activeInHierarchy() != shown; ++i) game.Frames(1);
    ASSERT_EQ(panel->activeInHierarchy(), shown) << panel->name;
  };

  game.Press("PlayButton");
  advanceUntil(gm.SkillPanel, true);
  EXPECT_FALSE(aimDrawn()) << "the first skill choice";
  game.Press("SkillCard0");
  advanceUntil(gm.SkillPanel, false);
  game.Advance(0.5);
  EXPECT_TRUE(aimDrawn()) << "play";

  game.Press("PauseButton");
  EXPECT_FALSE(aimDrawn()) << "the pause menu";
  game.Press("ResumeButton");
  EXPECT_TRUE(aimDrawn()) << "play again";

  DataManager::Instance().gameData().currentWave = 5;
  SkillManager::Instance().SkillPanelShow();
  advanceUntil(gm.SkillPanel, true);
  ASSERT_GT(game.engine().scene().clock().timeScale, 0);
  EXPECT_FALSE(aimDrawn()) << "the warp's skill choice, game time running";
  game.Press("SkillCard0");
  advanceUntil(gm.Warp, false);
  game.Advance(0.5);
  EXPECT_TRUE(aimDrawn()) << "back from the warp";

  game.SetGame("isGameOver", true);
  game.Frames(2);
  EXPECT_FALSE(aimDrawn()) << "game over";
}

}  // namespace
