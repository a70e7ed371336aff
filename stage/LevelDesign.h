// The stage level design tables: what a production level makes, which stage series a wave
// draws its cubes from, and which boss template a boss wave brings. Pure functions of the wave
// and the level, so the schedule can be checked without a scene.
#pragma once

namespace LevelDesign {

// The production level stops rising here.
inline constexpr int kMaxProduceLevel = 31;
// Boss templates are numbered by this fixed divisor, whatever the boss interval.
inline constexpr int kKingMobWaveDivisor = 5;
// The stage series a wave can reach: indices 0 to 9.
inline constexpr int kStageSeriesCount = 10;

struct ProduceLevel {
  int minRowSize;  // cubes in a row, inclusive range
  int maxRowSize;
  int cubeHPfactor;
  int KingMobCubeHPfactor;
};

// The row of the production level table for `produceLevel` (any value: above 31 reads as 31,
// 0 and below read the table's last row).
ProduceLevel ProduceLevelOf(int produceLevel);

// The stage series index of a wave: 0 up to wave 10, W / 10 up to 99, W / 100 up to 999, and 0
// from wave 1000 on.
int StageSeriesIndex(int currentWave);

// The boss template of a boss wave, W / 5 - 1, clamped to the templates there are: a boss wave
// beyond the last template brings the last one again. `templateCount` must be at least 1.
int KingMobCubeIndexOf(int currentWave, int templateCount);

}  // namespace LevelDesign
