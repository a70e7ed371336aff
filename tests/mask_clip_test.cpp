// A rectangular mask cut with scissor rectangles must show a masked shape on exactly the pixels
// the stencil would have let through, each once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/MaskClip.h"
#include "platform/ui.h"

namespace {

using gf::desktop::ClipsFor;
using gf::desktop::CoveredPixels;
using gf::desktop::PixelRect;
using gf::desktop::RegionFor;

constexpr int kWidth = 24, kHeight = 16;
const PixelRect kScreen{0, 0, kWidth, kHeight};

bool Inside(const PixelRect& r, int x, int y) {
  return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// What GL's stencil test does with the mask's 1 written over a cleared 0 and the reference 1.
bool StencilPasses(int comparison, bool marked) {
  const int stored = marked ? 1 : 0, ref = 1;
  switch (comparison) {
    case 1:
      return false;
    case 2:
      return ref < stored;
    case gf::kStencilEqual:
      return ref == stored;
    case 4:
      return ref <= stored;
    case 5:
      return ref > stored;
    case gf::kStencilNotEqual:
      return ref != stored;
    case 7:
      return ref >= stored;
    default:
      return true;
  }
}

TEST(MaskClip, EveryComparisonDrawsTheStencilsPixelsOnceEach) {
  const std::vector<PixelRect> holes = {{5, 4, 15, 10},     // inside the screen
                                        {0, 0, 10, 16},     // touching three edges
                                        {-8, -3, 30, 20},   // covering the screen
                                        {-10, 2, -2, 9},    // off the screen
                                        {6, 6, 6, 12},      // empty
                                        {20, 10, 40, 40}};  // over a corner
  for (const PixelRect& hole : holes)
    for (int comparison = 0; comparison <= 9; ++comparison) {
      const std::vector<PixelRect> clips = ClipsFor(RegionFor(comparison), hole, kScreen);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          int drawn = 0;
          for (const PixelRect& clip : clips) drawn += Inside(clip, x, y) ? 1 : 0;
          const int wanted = StencilPasses(comparison, Inside(hole, x, y)) ? 1 : 0;
          ASSERT_EQ(drawn, wanted)
              << "comparison " << comparison << ", hole " << hole.x0 << "," << hole.y0 << "-"
              << hole.x1 << "," << hole.y1 << ", pixel " << x << "," << y;
        }
      for (const PixelRect& clip : clips) EXPECT_FALSE(clip.empty());
    }
}

// A filled rectangle marks the pixels whose centres it holds, a centre on its top or left edge
// included and one on its bottom or right edge not.
TEST(MaskClip, TheHoleIsThePixelsWhoseCentresTheRectangleHolds) {
  struct Case {
    glm::vec2 min, max;
  };
  const std::vector<Case> cases = {{{0, 0}, {10, 8}},
                                   {{0.4f, 0.6f}, {9.6f, 7.4f}},
                                   {{0.5f, 1.5f}, {3.5f, 4.5f}},
                                   {{2.51f, 3.49f}, {2.52f, 3.9f}},
                                   {{-3.2f, -1}, {4.7f, 2.2f}}};
  for (const Case& c : cases) {
    const PixelRect hole = CoveredPixels(c.min, c.max);
    for (int y = -5; y < 12; ++y)
      for (int x = -5; x < 12; ++x) {
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        const bool centre = cx >= c.min.x && cx < c.max.x && cy >= c.min.y && cy < c.max.y;
        EXPECT_EQ(Inside(hole, x, y), centre) << c.min.x << "," << c.min.y << "-" << c.max.x << ","
                                              << c.max.y << " at " << x << "," << y;
      }
  }
}

}  // namespace
