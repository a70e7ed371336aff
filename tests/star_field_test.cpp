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
        const glm::vec3 centre(x + 0.5f, y + 0.5f, z + 0.5f);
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

}  // namespace
