// Aiming with the keys: the turn speeds up the longer a key is held, whatever the frame rate.
#include <gtest/gtest.h>

#include "platform/desktop/KeyAim.h"

namespace {

TEST(DesktopKeyAim, TurnsGraduallyFasterTheLongerHeldAndCentres) {
  using gf::desktop::KeyAim;
  KeyAim aim;
  EXPECT_FALSE(aim.active()) << "no key yet: the stick is left alone";
  // A short tap moves the aim a little, not from one side to the other.
  for (int i = 0; i < 5; ++i) aim.Update(1.0f / 60, false, true, false);
  EXPECT_GT(aim.x(), 0.0f);
  EXPECT_LT(aim.x(), 0.05f);
  // From the far left, held on: a quarter second late in the turn covers far more than the first.
  aim.Follow(-1);
  auto quarter = [&aim] {
    const float from = aim.x();
    for (int i = 0; i < 15; ++i) aim.Update(1.0f / 60, false, true, false);
    return aim.x() - from;
  };
  const float first = quarter();
  quarter();
  quarter();
  quarter();
  EXPECT_GT(quarter(), first * 2.5f);
  // Held long enough, the aim stops at the side.
  for (int i = 0; i < 120; ++i) aim.Update(1.0f / 60, false, true, false);
  EXPECT_FLOAT_EQ(aim.x(), 1.0f);
  // Let go, the aim stays where it was; a moment later the stick is released.
  aim.Update(1.0f / 60, false, false, false);
  EXPECT_FLOAT_EQ(aim.x(), 1.0f);
  for (int i = 0; i < 10; ++i) aim.Update(1.0f / 60, false, false, false);
  EXPECT_FALSE(aim.active());
  // The other key turns back from there, slowly again; both at once hold still.
  aim.Update(0.1f, true, false, false);
  EXPECT_LT(aim.x(), 1.0f);
  EXPECT_GT(aim.x(), 0.9f);
  const float held = aim.x();
  aim.Update(0.5f, true, true, false);
  EXPECT_FLOAT_EQ(aim.x(), held);
  // The centre key brings it straight ahead and holds the stick long enough to be read.
  aim.Update(1.0f / 60, false, false, true);
  EXPECT_FLOAT_EQ(aim.x(), 0.0f);
  EXPECT_TRUE(aim.active());
  // After another way of aiming, the keys go on from its aim.
  aim.Follow(-0.5f);
  aim.Update(1.0f / 60, false, true, false);
  EXPECT_GT(aim.x(), -0.5f);
  EXPECT_LT(aim.x(), -0.45f);
}

TEST(DesktopKeyAim, TheTurnDoesNotDependOnHowTimeIsCutIntoFrames) {
  gf::desktop::KeyAim fine, coarse;
  for (int i = 0; i < 60; ++i) fine.Update(1.0f / 120, true, false, false);
  for (int i = 0; i < 15; ++i) coarse.Update(1.0f / 30, true, false, false);
  EXPECT_NEAR(fine.x(), coarse.x(), 1e-4f);
}

}  // namespace
