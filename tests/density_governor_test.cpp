// The page's canvas density: down while frames run long, never below one device pixel per CSS
// pixel, up again after a long steady run, and a step up that failed not tried again at once.
#include "app/web/DensityGovernor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gf::web::DensityGovernor;

constexpr double kOnTime = 16.7;
constexpr double kLate = 33.3;

// Frames of `frameMs` each until the density changes; the time that took, or -1 when it had not
// changed after `limitMs`.
double MsUntilChange(DensityGovernor& g, double frameMs, double limitMs) {
  for (double t = frameMs; t <= limitMs; t += frameMs)
    if (g.Frame(frameMs)) return t;
  return -1;
}

TEST(DensityGovernor, StepsBetweenOneDevicePixelAndTheHighestAsked) {
  struct Case {
    float screen, highest, start;
    std::vector<float> levels;
    float density;
  };
  const Case cases[] = {
      {3, 3, 3, {1, 1.25f, 1.5f, 2, 2.5f, 3}, 3},
      {3, 1.5f, 1.5f, {1, 1.25f, 1.5f}, 1.5f},  // a software renderer's
      {2.75f, 2.75f, 2.75f, {1, 1.25f, 1.5f, 2, 2.5f, 2.75f}, 2.75f},
      {3, 3, 1.7f, {1, 1.25f, 1.5f, 2, 2.5f, 3}, 1.5f},  // a start between two: the lower
      {1, 3, 3, {1}, 1},                                 // a screen of one pixel per CSS pixel
      {0.8f, 0.8f, 3, {0.8f}, 0.8f},                     // a page zoomed out: never more than it
  };
  for (const Case& c : cases) {
    const DensityGovernor g(c.screen, c.highest, c.start);
    EXPECT_EQ(g.levels(), c.levels) << "screen " << c.screen << ", highest " << c.highest;
    EXPECT_FLOAT_EQ(g.density(), c.density) << "screen " << c.screen << ", start " << c.start;
  }
}

TEST(DensityGovernor, LongFramesStepDownToOneDevicePixelAndNoFurther) {
  DensityGovernor g(3, 3, 3);
  const double first = MsUntilChange(g, kLate, 2000);
  EXPECT_GT(first, 300) << "a few long frames are no reason yet";
  EXPECT_LT(first, 1000);
  EXPECT_FLOAT_EQ(g.density(), 2.5f) << "one step at a time";
  for (float below : {2.0f, 1.5f, 1.25f, 1.0f}) {
    EXPECT_GT(MsUntilChange(g, kLate, 2000), 0);
    EXPECT_FLOAT_EQ(g.density(), below);
  }
  EXPECT_EQ(MsUntilChange(g, kLate, 10000), -1) << "never below one device pixel";
  // On time at one pixel now: up again only after a long steady run.
  EXPECT_GT(MsUntilChange(g, kOnTime, 10000), 3900);
  EXPECT_FLOAT_EQ(g.density(), 1.25f);
}

TEST(DensityGovernor, StallsAndAFewLongFramesChangeNothing) {
  DensityGovernor g(3, 3, 3);
  for (int i = 0; i < 100; ++i) {
    // A stall (a hidden tab, a compile) and a few late frames among many on time.
    EXPECT_FALSE(g.Frame(i % 10 == 0 ? 900 : (i % 5 == 0 ? kLate : kOnTime)));
  }
  EXPECT_FLOAT_EQ(g.density(), 3);
  EXPECT_EQ(MsUntilChange(g, kOnTime, 60000), -1) << "never above the highest";
}

TEST(DensityGovernor, AStepUpThatBringsLongFramesBackWaitsLongerEachTime) {
  DensityGovernor g(3, 1.5f, 1.25f);
  // Steady at 1.25, it tries 1.5; that runs late, and it goes back at once.
  EXPECT_GT(MsUntilChange(g, kOnTime, 5000), 3900);
  ASSERT_FLOAT_EQ(g.density(), 1.5f);
  EXPECT_GT(MsUntilChange(g, kLate, 1000), 0);
  ASSERT_FLOAT_EQ(g.density(), 1.25f);
  // 1.5 stays shut for half a minute, however steady 1.25 is; then it is tried again.
  const double shut = MsUntilChange(g, kOnTime, 120000);
  EXPECT_GT(shut, 29000);
  EXPECT_LT(shut, 31000);
  ASSERT_FLOAT_EQ(g.density(), 1.5f);
  // Failing again shuts it for a minute.
  EXPECT_GT(MsUntilChange(g, kLate, 1000), 0);
  const double longer = MsUntilChange(g, kOnTime, 120000);
  EXPECT_GT(longer, 59000);
  EXPECT_LT(longer, 61000);
  // A step up that holds for more than a few seconds is no failure: a later step down shuts
  // nothing, and the next steady run steps up again.
  EXPECT_EQ(MsUntilChange(g, kOnTime, 3500), -1);
  EXPECT_GT(MsUntilChange(g, kLate, 1000), 0);
  ASSERT_FLOAT_EQ(g.density(), 1.25f);
  EXPECT_LT(MsUntilChange(g, kOnTime, 5000), 4100);
  EXPECT_FLOAT_EQ(g.density(), 1.5f);
}

}  // namespace
