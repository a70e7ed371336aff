// What play shows and sounds so the player feels it: the warning as a cube nears the red line and
// the arrow over the cube that ended a game.
#include <gtest/gtest.h>

#include <set>

#include "camera/CameraController.h"
#include "field_fixture.h"
#include "platform/ui.h"
#include "presentation/DangerWarning.h"
#include "presentation/LossMarker.h"
#include "scene/StageScene.h"
#include "stage/CubeBase.h"

namespace {

class DangerWarningTest : public FieldTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, as the objects looked up below belong to the scene it
    // prepares.
    FieldTest::SetUp();
    warning_ = scene().FindAny("DangerWarning")->GetComponent<DangerWarning>();
    edge_ = scene().FindAny("DangerEdgeLeft0");
  }
  void TearDown() override {
    // The flag sits in a singleton that outlives the test; left on, it would hold the edges steady
    // in later tests.
    CameraController::Instance().reducedMotion = false;
    FieldTest::TearDown();
  }
  bool EdgesShown() {
    return edge_->activeSelf() && scene().FindAny("DangerEdgeRight0")->activeSelf();
  }
  float EdgeAlpha() { return edge_->GetComponent<gf::UiImage>()->color.a; }
  // The edge's opacities over a second.
  std::set<int> AlphasOverASecond() {
    // Opacities are cut to whole hundredths and kept in a set, so a steady edge gives one entry
    // and a pulsing one gives many. Calling this also runs 60 frames of the game.
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      seen.insert(static_cast<int>(EdgeAlpha() * 100));
    }
    return seen;
  }

  DangerWarning* warning_ = nullptr;
  gf::GameObject* edge_ = nullptr;
};

TEST_F(DangerWarningTest, ACubeMostOfTheWayToTheLinePulsesTheEdgesAndTicks) {
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {0, 1, -10});
  // Stops the cubes' own advance, so the distance to the line changes only when the test moves the
  // cube.
  gm().CubeVelocity = 0;
  Frames(2);
  EXPECT_FALSE(EdgesShown()) << "half way is no danger yet";
  EXPECT_EQ(CountSounds("danger_tick"), 0);

  cube->SetPosition({0, 1, -4});
  Frames(2);
  EXPECT_TRUE(EdgesShown());
  EXPECT_EQ(CountSounds("danger_tick"), 1) << "the first tick at once";
  EXPECT_GT(AlphasOverASecond().size(), 5u) << "the edges pulse";
  // The frames run by the opacity count on the line above are what give the tick time to sound
  // again.
  EXPECT_EQ(CountSounds("danger_tick"), 2) << "and it ticks on";

  // The cube has not moved and the danger remains; only the pulsing stops, leaving one opacity
  // over the 60 frames.
  CameraController::Instance().reducedMotion = true;
  EXPECT_EQ(AlphasOverASecond().size(), 1u) << "held steady for less motion";

  scene().pool().Despawn(*cube);
  Frames(2);
  EXPECT_FALSE(EdgesShown()) << "the danger has gone";
}

TEST_F(DangerWarningTest, NothingWarnsWhileTheGameIsHeldOrOverAndTheSwitchSilencesTheTick) {
  // Nearer than the -4 that sets off the warning in the test above, so whatever keeps the edges
  // dark here is the game's state and not the distance.
  SpawnCube(OrdinaryCube(), {0, 1, -3});
  gm().CubeVelocity = 0;
  scene().clock().timeScale = 0;
  Advance(1);
  EXPECT_FALSE(EdgesShown()) << "under a panel that holds the game";
  EXPECT_EQ(CountSounds("danger_tick"), 0);

  scene().clock().timeScale = 1;
  // The sound switch governs the tick alone: the edges must still show, as they are then the only
  // warning left.
  data().isSoundOn = false;
  Advance(1);
  EXPECT_TRUE(EdgesShown());
  EXPECT_EQ(CountSounds("danger_tick"), 0) << "the effects are switched off";

  // Sound goes back on so that the silence checked below comes from the game being over, not from
  // the switch.
  data().isSoundOn = true;
  gm().isGameOver = true;
  Advance(1);
  EXPECT_FALSE(EdgesShown()) << "the game has ended";
  EXPECT_EQ(CountSounds("danger_tick"), 0);
}

class LossMarkerTest : public FieldTest {};

TEST_F(LossMarkerTest, TheGameOverScreenPointsAtTheCubeThatEndedTheGame) {
  gf::GameObject* arrow = scene().FindAny("LossMarkerArrow");
  ASSERT_NE(arrow, nullptr);
  gm().CubeVelocity = 0;
  // Seen from play's camera, world -x is the screen's right.
  for (const float x : {-3.0f, 3.0f}) {
    gf::GameObject* cube = SpawnCube(OrdinaryCube(), {x, 1, -1});
    // The panel is opened by hand before any cube has touched the wall, which shows that an open
    // panel alone does not bring up the arrow.
    gm().GameOverPannel->SetActive(true);
    Frames(1);
    EXPECT_FALSE(arrow->activeSelf()) << "no cube got through";
    // Cleared so that the wall touch meets a game still in play on both passes, the second of
    // which follows a loss.
    gm().isGameOver = false;
    // Calls the trigger handler directly, so the loss does not depend on the cube travelling to
    // the wall.
    cube->GetComponent<CubeBase>()->OnTriggerEnter(Toucher("Wall"));
    Frames(1);
    ASSERT_TRUE(arrow->activeSelf());
    const float arrowX = arrow->GetComponent<gf::UiRect>()->offset.x;
    // The two sides must agree: a cube at x -3 needs the arrow in the right half, one at 3 in the
    // left half.
    EXPECT_EQ(arrowX > gf::kUiReferenceWidth / 2, x < 0) << "over the cube at " << x;
    scene().pool().Despawn(*cube);
    Frames(1);
    EXPECT_FALSE(arrow->activeSelf()) << "the cube has left the field";
  }
}

// The cube that ended a game stands on the last row, at the trigger behind the turret: the
// game-over panel is see-through there, and none of its buttons hides a cube of that row.
TEST(GameOverLayoutTest, TheButtonsLeaveTheLosingRowInSight) {
  TestGame game;
  game.EnterPlay(1);
  GameManager& gm = GameManager::Instance();
  gm.GameOver();
  gm.ContinueButton->SetActive(true);  // the fullest the panel gets
  game.Frames(2);
  const glm::vec2 layout(gf::kUiReferenceWidth, gf::kUiReferenceHeight);
  const glm::mat4 toClip = LayoutProjection(*game.engine().scene().FindWithTag("MainCamera"));
  // Where a cube's corners fall on the reference layout (y up, as the UI measures).
  const auto onScreen = [&](glm::vec3 centre) {
    // Starts inside out, with a huge minimum and a hugely negative maximum, so the first corner
    // replaces both. All eight corners are needed because perspective decides which ones end up
    // outermost.
    gf::UiBox box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    const float h = StageValues::kCubeSize * 0.5f;
    for (const float dx : {-h, h})
      for (const float dy : {-h, h})
        for (const float dz : {-h, h}) {
          const glm::vec4 clip = toClip * glm::vec4(centre + glm::vec3(dx, dy, dz), 1);
          // Dividing by w gives coordinates from -1 to 1 across the view; halving and adding 0.5
          // turns them into 0 to 1, which the layout size scales. A clip position of 0 thus lands
          // in the middle. It holds for points in front of the camera, where w is positive.
          const glm::vec2 p = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * layout;
          box.min = glm::min(box.min, p);
          box.max = glm::max(box.max, p);
        }
    return box;
  };
  // Cubes advance towards larger z, so the trigger's near face is its centre less half its depth.
  // Half a cube further back is the centre of a cube just touching that face.
  const float lastRowZ = SceneValues::kWallTriggerZ - StageValues::kWallTriggerDepth * 0.5f -
                         StageValues::kCubeSize * 0.5f;
  for (const float lane : {-3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f}) {
    const gf::UiBox cube = onScreen({lane, 1, lastRowZ});
    for (const gf::GameObject* button : {gm.ContinueButton, gm.RestartButton, gm.HomeButton}) {
      const gf::UiBox b = button->GetComponent<gf::UiRect>()->Box();
      // Two boxes overlap only if they do so on both axes. The comparisons are strict, so shared
      // edges pass: a button starting at 200 does not hide a cube ending at 200.
      EXPECT_FALSE(b.min.x < cube.max.x && cube.min.x < b.max.x && b.min.y < cube.max.y &&
                   cube.min.y < b.max.y)
          << button->name << " hides the cube in lane " << lane << " (cube " << cube.min.y << " to "
          << cube.max.y << " high, button " << b.min.y << " to " << b.max.y << ")";
    }
  }
}

TEST_F(LossMarkerTest, TheArrowGivesWayToAButtonInItsPlace) {
  gf::GameObject* arrow = scene().FindAny("LossMarkerArrow");
  gm().CubeVelocity = 0;
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {3, 1, -1});
  gm().GameOverPannel->SetActive(true);
  cube->GetComponent<CubeBase>()->OnTriggerEnter(Toucher("Wall"));
  Frames(1);
  ASSERT_TRUE(arrow->activeSelf());

  // A screen shaped otherwise (a phone's taller page) can put HOME where the arrow is.
  auto* home = gm().HomeButton->GetComponent<gf::UiRect>();
  const glm::vec2 before = home->offset;
  // The offset moves the box one for one, so adding the gap between the centres puts HOME exactly
  // on the arrow. With the arrow at 100, 400 and HOME at 360, 300, the offset changes by -260,
  // 100.
  home->offset += arrow->GetComponent<gf::UiRect>()->Box().center() - home->Box().center();
  Frames(1);
  EXPECT_FALSE(arrow->activeSelf()) << "drawn over HOME it reads as part of the button";
  // Only the button has moved, so the arrow's return shows that the overlap is judged afresh and
  // does not hide it for good.
  home->offset = before;
  Frames(1);
  EXPECT_TRUE(arrow->activeSelf()) << "back once the button is out of the way";
}

}  // namespace
