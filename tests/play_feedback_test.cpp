// What play shows and sounds so the player feels it: the warning as a cube nears the red line.
#include <gtest/gtest.h>

#include <set>

#include "camera/CameraController.h"
#include "field_fixture.h"
#include "platform/ui.h"
#include "presentation/DangerWarning.h"

namespace {

class DangerWarningTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    warning_ = scene().FindAny("DangerWarning")->GetComponent<DangerWarning>();
    edge_ = scene().FindAny("DangerEdgeLeft");
  }
  void TearDown() override {
    CameraController::Instance().reducedMotion = false;
    FieldTest::TearDown();
  }
  bool EdgesShown() {
    return edge_->activeSelf() && scene().FindAny("DangerEdgeRight")->activeSelf();
  }
  float EdgeAlpha() { return edge_->GetComponent<gf::UiImage>()->color.a; }
  // The edge's opacities over a second.
  std::set<int> AlphasOverASecond() {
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
  gm().CubeVelocity = 0;
  Frames(2);
  EXPECT_FALSE(EdgesShown()) << "half way is no danger yet";
  EXPECT_EQ(CountSounds("danger_tick"), 0);

  cube->SetPosition({0, 1, -4});
  Frames(2);
  EXPECT_TRUE(EdgesShown());
  EXPECT_EQ(CountSounds("danger_tick"), 1) << "the first tick at once";
  EXPECT_GT(AlphasOverASecond().size(), 5u) << "the edges pulse";
  EXPECT_EQ(CountSounds("danger_tick"), 2) << "and it ticks on";

  CameraController::Instance().reducedMotion = true;
  EXPECT_EQ(AlphasOverASecond().size(), 1u) << "held steady for less motion";

  scene().pool().Despawn(*cube);
  Frames(2);
  EXPECT_FALSE(EdgesShown()) << "the danger has gone";
}

TEST_F(DangerWarningTest, NothingWarnsWhileTheGameIsHeldOrOverAndTheSwitchSilencesTheTick) {
  SpawnCube(OrdinaryCube(), {0, 1, -3});
  gm().CubeVelocity = 0;
  scene().clock().timeScale = 0;
  Advance(1);
  EXPECT_FALSE(EdgesShown()) << "under a panel that holds the game";
  EXPECT_EQ(CountSounds("danger_tick"), 0);

  scene().clock().timeScale = 1;
  data().isSoundOn = false;
  Advance(1);
  EXPECT_TRUE(EdgesShown());
  EXPECT_EQ(CountSounds("danger_tick"), 0) << "the effects are switched off";

  data().isSoundOn = true;
  gm().isGameOver = true;
  Advance(1);
  EXPECT_FALSE(EdgesShown()) << "the game has ended";
  EXPECT_EQ(CountSounds("danger_tick"), 0);
}

}  // namespace
