// The sky's stars, laid out once: every cell near the sphere whose hash passes, and no other.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "platform/desktop/StarField.h"

namespace {

using gf::desktop::kStarCellsPerRadius;
using gf::desktop::kStarReach;
using gf::desktop::kStarThreshold;
using Cell = std::tuple<int, int, int>;

Cell CellOf(const gf::desktop::Star& star) {
  return {static_cast<int>(std::floor(star.centre.x)), static_cast<int>(std::floor(star.centre.y)),
          static_cast<int>(std::floor(star.centre.z))};
}

// Every cell of the slab whose centre lies within reach of the sphere and whose hash passes,
// found by trying them all.
std::set<Cell> StarsByTryingEveryCell(int xFrom, int xTo) {
  std::set<Cell> cells;
  const int extent = static_cast<int>(kStarCellsPerRadius) + 2;
  for (int x = xFrom; x < xTo; ++x)
    for (int y = -extent; y < extent; ++y)
      for (int z = -extent; z < extent; ++z) {
        const glm::vec3 centre(glm::vec3(x, y, z) + 0.5f);
        if (std::fabs(glm::length(centre) - kStarCellsPerRadius) >= kStarReach) continue;
        if (gf::desktop::StarHash(glm::vec3(x, y, z)) > kStarThreshold) cells.insert({x, y, z});
      }
  return cells;
}

TEST(StarField, HoldsExactlyTheCellsNearTheSphereWhoseHashPasses) {
  const std::vector<gf::desktop::Star> stars = gf::desktop::BuildStarField();
  std::set<Cell> all;
  for (const gf::desktop::Star& star : stars) {
    EXPECT_EQ(star.hash, gf::desktop::StarHash(star.centre - 0.5f));
    EXPECT_LT(std::fabs(glm::length(star.centre) - kStarCellsPerRadius), kStarReach);
    EXPECT_TRUE(all.insert(CellOf(star)).second) << "a cell listed twice";
  }
  // Slabs through the middle (where the sphere is steep in depth), at its rim (where a column
  // meets it over many depths) and on both sides.
  for (auto [from, to] : {std::pair{-3, 3}, std::pair{155, 161}, std::pair{-161, -150}}) {
    std::set<Cell> listed;
    for (const Cell& c : all)
      if (std::get<0>(c) >= from && std::get<0>(c) < to) listed.insert(c);
    EXPECT_EQ(listed, StarsByTryingEveryCell(from, to)) << "cells " << from << " to " << to;
  }
  // About one cell in forty of the shell holds a star.
  EXPECT_GT(stars.size(), 5000u);
  EXPECT_LT(stars.size(), 9000u);
}

// A view draws only the patches of sky its cone reaches, yet every star inside the cone.
TEST(StarField, AViewDrawsEveryStarInItsConeAndFewOthers) {
  const gf::desktop::StarSky sky = gf::desktop::BuildStarSky();
  ASSERT_EQ(sky.stars.size(), gf::desktop::BuildStarField().size());
  int covered = 0;
  for (const gf::desktop::StarRegion& r : sky.regions) {
    EXPECT_EQ(r.first, covered) << "the patches hold the stars in order";
    covered += r.count;
  }
  EXPECT_EQ(covered, static_cast<int>(sky.stars.size()));

  std::vector<int> firsts, counts;
  const float reach = 0.58f;  // a portrait view of 60 degrees, to its corners
  const glm::vec3 axes[] = {{0, 0, 1},
                            {0, 0, -1},
                            {1, 0, 0},
                            {0, 1, 0},
                            {0, -1, 0},
                            {0.577f, 0.577f, 0.577f},
                            {-0.3f, 0.2f, 0.93f},
                            {0.7f, -0.1f, -0.7f}};
  for (glm::vec3 axis : axes) {
    axis = glm::normalize(axis);
    gf::desktop::StarsInView(sky.regions, axis, reach, &firsts, &counts);
    std::vector<bool> drawn(sky.stars.size(), false);
    size_t drawnCount = 0;
    for (size_t i = 0; i < firsts.size(); ++i) {
      if (i > 0) {
        EXPECT_GT(firsts[i], firsts[i - 1] + counts[i - 1]) << "runs joined";
      }
      for (int k = firsts[i]; k < firsts[i] + counts[i]; ++k) drawn[static_cast<size_t>(k)] = true;
      drawnCount += static_cast<size_t>(counts[i]);
    }
    for (size_t k = 0; k < sky.stars.size(); ++k) {
      if (glm::dot(glm::normalize(sky.stars[k].centre), axis) < std::cos(reach)) continue;
      EXPECT_TRUE(drawn[k]) << "a star in view left out, looking along " << axis.x << "," << axis.y
                            << "," << axis.z;
    }
    // The cone holds about a twelfth of the sky.
    EXPECT_LT(drawnCount, sky.stars.size() / 4);
  }
}

}  // namespace
