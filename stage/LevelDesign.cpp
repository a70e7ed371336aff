#include "stage/LevelDesign.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace LevelDesign {

namespace {

// Production levels 1 to 31, in order; level n is entry n - 1.
constexpr std::array<ProduceLevel, kMaxProduceLevel> kProduceLevels{{
    {1, 4, 1, 6},   {1, 4, 1, 6},   {1, 4, 1, 6},   {1, 4, 2, 6},   {1, 4, 2, 7},   {1, 4, 3, 7},
    {1, 4, 3, 8},   {1, 4, 4, 9},   {1, 4, 4, 10},  {2, 4, 5, 11},  {2, 4, 5, 13},  {2, 5, 6, 15},
    {3, 5, 6, 18},  {1, 5, 7, 25},  {2, 5, 7, 28},  {3, 5, 8, 30},  {1, 5, 8, 33},  {2, 5, 9, 36},
    {2, 5, 9, 40},  {1, 5, 10, 45}, {2, 5, 10, 47}, {3, 5, 11, 50}, {3, 5, 11, 51}, {3, 5, 12, 52},
    {3, 5, 12, 53}, {3, 5, 12, 54}, {3, 5, 13, 55}, {3, 5, 13, 56}, {3, 5, 14, 57}, {3, 5, 14, 58},
    {3, 5, 15, 59},
}};

// A record that reached level 0 or below (only a damaged or hand-edited save does) gets the
// hardest row, until the next section advance lifts the level back into the table.
constexpr ProduceLevel kBelowTable{3, 5, 19, 65};

}  // namespace

ProduceLevel ProduceLevelOf(int produceLevel) {
  if (produceLevel <= 0) return kBelowTable;
  return kProduceLevels[std::min(produceLevel, kMaxProduceLevel) - 1];
}

int StageSeriesIndex(int currentWave) {
  if (currentWave <= 10) return 0;
  if (currentWave <= 99) return currentWave / 10;
  if (currentWave <= 999) return currentWave / 10 / 10;
  return 0;
}

int KingMobCubeIndexOf(int currentWave, int templateCount) {
  assert(templateCount >= 1);
  return std::clamp(currentWave / kKingMobWaveDivisor - 1, 0, templateCount - 1);
}

}  // namespace LevelDesign
