// Cubes and stages: the level design tables, the wave schedule, production, cube behaviour and
// the boss's death, played in the real game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "field_fixture.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/colliders.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/render.h"
#include "scene/GameScene.h"
#include "scene/ShootingScene.h"
#include "scene/SkillScene.h"
#include "scene/StageScene.h"
#include "shooting/BallPoolManager.h"
#include "skills/SkillManager.h"
#include "stage/CubeBase.h"
#include "stage/CubeProducer.h"
#include "stage/LevelDesign.h"

namespace {

// ---- The level design tables ----

struct ProduceLevelCase {
  int produceLevel;
  LevelDesign::ProduceLevel expected;
};

TEST(StageLevelDesign, ProductionLevelTableRows) {
  const ProduceLevelCase cases[] = {
      {1, {1, 4, 1, 6}},    {3, {1, 4, 1, 6}},    {4, {1, 4, 2, 6}},    {5, {1, 4, 2, 7}},
      {9, {1, 4, 4, 10}},   {10, {2, 4, 5, 11}},  {12, {2, 5, 6, 15}},  {13, {3, 5, 6, 18}},
      {14, {1, 5, 7, 25}},  {20, {1, 5, 10, 45}}, {26, {3, 5, 12, 54}}, {31, {3, 5, 15, 59}},
      {32, {3, 5, 15, 59}}, {0, {3, 5, 19, 65}},  {-4, {3, 5, 19, 65}},
  };
  for (const ProduceLevelCase& c : cases) {
    const LevelDesign::ProduceLevel row = LevelDesign::ProduceLevelOf(c.produceLevel);
    EXPECT_EQ(row.minRowSize, c.expected.minRowSize) << "level " << c.produceLevel;
    EXPECT_EQ(row.maxRowSize, c.expected.maxRowSize) << "level " << c.produceLevel;
    EXPECT_EQ(row.cubeHPfactor, c.expected.cubeHPfactor) << "level " << c.produceLevel;
    EXPECT_EQ(row.KingMobCubeHPfactor, c.expected.KingMobCubeHPfactor)
        << "level " << c.produceLevel;
  }
  // A row never fills all seven lanes.
  for (int level = -1; level <= 32; ++level) {
    EXPECT_LE(LevelDesign::ProduceLevelOf(level).maxRowSize, 5);
    EXPECT_GE(LevelDesign::ProduceLevelOf(level).minRowSize, 1);
  }
}

TEST(StageLevelDesign, StageSeriesIndexByWave) {
  const std::pair<int, int> cases[] = {{-3, 0},  {1, 0},    {10, 0},  {11, 1},  {19, 1},
                                       {20, 2},  {99, 9},   {100, 1}, {199, 1}, {900, 9},
                                       {999, 9}, {1000, 0}, {5000, 0}};
  for (const auto& [wave, index] : cases)
    EXPECT_EQ(LevelDesign::StageSeriesIndex(wave), index) << "wave " << wave;
}

TEST(StageLevelDesign, BossTemplateIsClampedToTheTemplatesThereAre) {
  EXPECT_EQ(LevelDesign::KingMobCubeIndexOf(5, 40), 0);
  EXPECT_EQ(LevelDesign::KingMobCubeIndexOf(200, 40), 39);
  EXPECT_EQ(LevelDesign::KingMobCubeIndexOf(205, 40), 39);  // beyond the last: the last again
  EXPECT_EQ(LevelDesign::KingMobCubeIndexOf(100000, 40), 39);
  EXPECT_EQ(LevelDesign::KingMobCubeIndexOf(0, 40), 0);  // a damaged wave never reads below 0
  EXPECT_EQ(LevelDesign::KingMobCubeIndexOf(-50, 1), 0);
  // The divisor is 5 whatever the boss interval: wave 12 reads entry 1.
  EXPECT_EQ(LevelDesign::KingMobCubeIndexOf(12, 40), 1);
}

// ---- The real scene ----

class StageTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    data().generatedNumCube = 0;
    data().skillList.clear();  // a skill choice then only reports an empty pool
    gf::Rng().Seed(20240611);
    TakeLog();
  }

  int CountWarnings() {
    TakeLog();
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [](const gf::LogLine& l) {
      return l.level == gf::LogLevel::Warning;
    }));
  }

  const gf::Template& FirstBoss() { return producer().seriesOfKingMobCubes[0]; }
  static CubeBase& Cube(gf::GameObject* o) { return *o->GetComponent<CubeBase>(); }
  static gf::TextMesh& Label(gf::GameObject* o) {
    return *o->GetComponentInChildren<gf::TextMesh>();
  }

  // Runs the level design step `calls` times on each wave from `first` to `last`, as the
  // production steps of those waves would.
  struct WaveOutcome {
    int bossStarts = 0;
    int produceLevel = 0;
    int cubeHPfactor = 0;
    int KingMobCubeHPfactor = 0;
    float timeStopDuration = 0;
    int timeStopStarts = 0;
    int minRow = 99, maxRow = 0;
  };
  std::vector<WaveOutcome> PlayWaves(int first, int last, int calls = 3) {
    std::vector<WaveOutcome> outcomes(static_cast<size_t>(last + 1));
    for (int wave = first; wave <= last; ++wave) {
      data().currentWave = wave;
      WaveOutcome& o = outcomes[static_cast<size_t>(wave)];
      const int timeStopLogs = CountLog("스테이지 10마다 발동");
      for (int i = 0; i < calls; ++i) {
        gm().timeStopCheck = false;  // the boss task sets it as it starts
        producer().StageLevelDesign();
        o.bossStarts += gm().timeStopCheck ? 1 : 0;
        o.minRow = std::min(o.minRow, producer().produceNumCube);
        o.maxRow = std::max(o.maxRow, producer().produceNumCube);
      }
      o.timeStopStarts = CountLog("스테이지 10마다 발동") - timeStopLogs;
      o.produceLevel = data().produceLevel;
      o.cubeHPfactor = data().cubeHPfactor;
      o.KingMobCubeHPfactor = data().KingMobCubeHPfactor;
      o.timeStopDuration = data().timeStopDuration;
    }
    producer().CubeProduceStop();  // the started timers are not under test here
    return outcomes;
  }
};

// ---- The wave schedule ----

TEST_F(StageTest, ScheduleOfBossesLevelsAndTimeStopsWithABossEveryFiveWaves) {
  ASSERT_EQ(producer().levelSectionTerm, 5);
  const std::vector<WaveOutcome> waves = PlayWaves(1, 160);
  for (int wave = 1; wave <= 160; ++wave) {
    const WaveOutcome& o = waves[static_cast<size_t>(wave)];
    EXPECT_EQ(o.bossStarts, wave % 5 == 0 ? 1 : 0) << "wave " << wave;
    EXPECT_EQ(o.timeStopStarts, wave % 10 == 0 ? 1 : 0) << "wave " << wave;
    EXPECT_EQ(o.produceLevel, std::min(1 + (wave - 1) / 5, 31)) << "wave " << wave;
  }
  // The first boss: wave 5 with factor 6, so 6 x 4 = 24 hit points.
  EXPECT_EQ(waves[5].KingMobCubeHPfactor * (5 - 1), 24);
  // Ordinary cubes: wave 6 at level 2 has 6 hit points, wave 16 at level 4 has 32.
  EXPECT_EQ(waves[6].produceLevel, 2);
  EXPECT_EQ(6 * waves[6].cubeHPfactor, 6);
  EXPECT_EQ(waves[16].produceLevel, 4);
  EXPECT_EQ(16 * waves[16].cubeHPfactor, 32);
  // From wave 151 the level stays 31: rows of 3 to 5, 15 x wave hit points.
  for (int wave = 151; wave <= 160; ++wave) {
    EXPECT_EQ(waves[static_cast<size_t>(wave)].cubeHPfactor, 15);
    EXPECT_GE(waves[static_cast<size_t>(wave)].minRow, 3);
    EXPECT_LE(waves[static_cast<size_t>(wave)].maxRow, 5);
  }
  // Each time-stop wave adds a second to the freeze.
  EXPECT_FLOAT_EQ(waves[9].timeStopDuration, 3);
  EXPECT_FLOAT_EQ(waves[10].timeStopDuration, 4);
  EXPECT_FLOAT_EQ(waves[20].timeStopDuration, 5);
}

TEST_F(StageTest, TimeStopFlagsLeftSetByTheLastGameReArmInTheSecondHalfOfTheSection) {
  PlayWaves(1, 12);
  EXPECT_TRUE(producer().isLevelCriteriaUp3);  // wave 10 fired; 12 is not yet in the re-arm band
  gm().ResetGame();                            // a new game keeps the producer's flags
  const std::vector<WaveOutcome> waves = PlayWaves(1, 10);
  EXPECT_TRUE(producer().isLevelCriteriaUp3);
  EXPECT_EQ(waves[10].timeStopStarts, 1);
  EXPECT_FLOAT_EQ(waves[10].timeStopDuration, 4);
  // The band of the first section is waves 6 to 9.
  gm().ResetGame();
  PlayWaves(1, 5);
  EXPECT_TRUE(producer().isLevelCriteriaUp3);
  PlayWaves(6, 6);
  EXPECT_FALSE(producer().isLevelCriteriaUp3);
}

TEST_F(StageTest, DamagedProductionLevelsReadTheTableSafely) {
  data().produceLevel = 0;
  const std::vector<WaveOutcome> low = PlayWaves(2, 4, 20);
  for (int wave = 2; wave <= 4; ++wave) {
    EXPECT_EQ(low[static_cast<size_t>(wave)].cubeHPfactor, 19);
    EXPECT_EQ(low[static_cast<size_t>(wave)].KingMobCubeHPfactor, 65);
    EXPECT_GE(low[static_cast<size_t>(wave)].minRow, 3);
    EXPECT_LE(low[static_cast<size_t>(wave)].maxRow, 5);
  }
  data().produceLevel = 5000;
  PlayWaves(2, 2);
  EXPECT_EQ(data().produceLevel, 31);
  EXPECT_EQ(data().cubeHPfactor, 15);
}

// ---- Random lanes ----

TEST_F(StageTest, RandomIntsAreDistinctWithinTheAttemptBudget) {
  for (int call = 0; call < 300; ++call) {
    std::vector<int> order = producer().GetRandomInt(7, 0, 7);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  }
  // One budget of 100 attempts serves the whole call: later positions stay 0.
  const std::vector<int> long_draw = producer().GetRandomInt(200, 1, 1000000);
  ASSERT_EQ(long_draw.size(), 200u);
  EXPECT_NE(long_draw[0], 0);
  for (size_t i = 100; i < long_draw.size(); ++i) EXPECT_EQ(long_draw[i], 0) << i;
  // Fewer values than positions: the budget ends the repeats, nothing hangs.
  for (int v : producer().GetRandomInt(5, 0, 2)) EXPECT_TRUE(v == 0 || v == 1);
  EXPECT_TRUE(producer().GetRandomInt(0, 0, 7).empty());
  EXPECT_TRUE(producer().GetRandomInt(-3, 0, 7).empty());
}

TEST_F(StageTest, LaneShuffleCoversTheSevenLanesAroundTheStartPoint) {
  CubeProducer::LanePositions& lanes = producer().CubePositionGenerator();
  EXPECT_EQ(&lanes, &producer().CubePosition);
  std::vector<float> sorted(lanes.begin(), lanes.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<float>{-3, -2, -1, 0, 1, 2, 3}));

  producer().CubeStartPoint->SetPosition({2, 1, -20});
  CubeProducer::LanePositions moved = producer().CubePositionGenerator();
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(std::vector<float>(moved.begin(), moved.end()),
            (std::vector<float>{-1, 0, 1, 2, 3, 4, 5}));
}

// ---- Production ----

TEST_F(StageTest, EachProductionStepMakesOneRowInDistinctLanesAndCountsIt) {
  producer().CubeProduceStart();
  const std::vector<gf::GameObject*> row = Tagged("Cube");
  ASSERT_EQ(static_cast<int>(row.size()), producer().produceNumCube);
  EXPECT_GE(row.size(), 1u);
  EXPECT_LE(row.size(), 4u);  // production level 1
  EXPECT_EQ(data().generatedNumCube, 1);
  std::set<float> lanes;
  for (gf::GameObject* cube : row) {
    EXPECT_EQ(cube->parent(), producer().CubeCotroller);
    EXPECT_EQ(cube->position().z, -20);
    EXPECT_EQ(cube->position().y, 1);
    EXPECT_EQ(cube->rotation(), glm::quat(1, 0, 0, 0));
    lanes.insert(cube->position().x);
  }
  EXPECT_EQ(lanes.size(), row.size());
  for (float x : lanes) EXPECT_TRUE(x >= -3 && x <= 3 && x == std::round(x)) << x;

  // A second start within the first wait is refused: one task, one row per term.
  producer().CubeProduceStart();
  EXPECT_EQ(data().generatedNumCube, 1);
  Advance(3 * 3.0 - 0.1);
  EXPECT_EQ(data().generatedNumCube, 3);
  EXPECT_GE(static_cast<int>(Tagged("Cube").size()), 3);  // rows of any size count once

  // The game over ends the task at its next step.
  gm().isGameOver = true;
  Advance(7);
  EXPECT_EQ(data().generatedNumCube, 3);
}

TEST_F(StageTest, BossWaveMakesItsRowThenStopsAndBringsTheBoss) {
  data().currentWave = 5;
  producer().CubeProduceStart();
  EXPECT_EQ(data().generatedNumCube, 1);
  EXPECT_FALSE(data().isCubeProduce);
  EXPECT_TRUE(gm().timeStopCheck);
  EXPECT_TRUE(Tagged("KingMobCube").empty());

  Advance(3.1);  // marginPreProduceTerm
  const std::vector<gf::GameObject*> bosses = Tagged("KingMobCube");
  ASSERT_EQ(bosses.size(), 1u);
  EXPECT_EQ(Cube(bosses[0]).hp, 24);
  EXPECT_EQ(Label(bosses[0]).text, "24");
  EXPECT_EQ(bosses[0]->parent(), producer().CubeCotroller);
  const float x = bosses[0]->position().x;
  EXPECT_TRUE(x == -1.5f || x == -0.5f || x == 0.5f || x == 1.5f) << x;
  EXPECT_EQ(producer().KingMobCubeIndex, 0);

  Advance(9);
  EXPECT_EQ(data().generatedNumCube, 1);  // the production task has ended
  EXPECT_FALSE(data().isCubeProduce);
  Advance(1.5);  // marginProduceTerm after the boss's appearance
  EXPECT_TRUE(data().isCubeProduce);
  EXPECT_EQ(data().generatedNumCube, 1);  // production waits for the skill choice
}

TEST_F(StageTest, RecordIndicesBeyondTheTemplatesFallBackToTheLastTemplate) {
  // A boss wave past the last boss template brings the last template.
  data().levelCriteria = 100;
  data().currentWave = 500;
  producer().CubeProduceStart();
  EXPECT_EQ(producer().KingMobCubeIndex, StageValues::kKingMobTemplateCount - 1);
  Advance(3.1);
  const std::vector<gf::GameObject*> bosses = Tagged("KingMobCube");
  ASSERT_EQ(bosses.size(), 1u);
  EXPECT_EQ(bosses[0]->name, producer().seriesOfKingMobCubes.back().name);
  producer().CubeProduceStop();
  producer().DestroyAll();

  // A stage series the templates do not reach is clamped to the last one, with a warning.
  producer().stageCubes.resize(3);
  data().currentWave = 55;
  data().isCubeProduce = true;
  gm().isAlreadyCubeProduce = false;
  const int warnings = CountWarnings();
  producer().CubeProduceStart();
  EXPECT_GT(CountWarnings(), warnings);
  const std::vector<gf::GameObject*> row = Tagged("Cube");
  ASSERT_FALSE(row.empty());
  for (gf::GameObject* cube : row) EXPECT_EQ(cube->name.rfind("Cube2_", 0), 0u) << cube->name;
}

TEST_F(StageTest, BarriersComeOnlyWithBossWavesDivisibleByThreeOrFour) {
  struct Case {
    int wave;
    float barrierFrom, barrierTo;    // seconds after the task starts; negative: never
    float barrier2From, barrier2To;  // after the first barrier when both come
  };
  const Case cases[] = {
      {15, 10, 20, -1, -1}, {20, -1, -1, 15, 20}, {60, 10, 20, 15, 20}, {25, -1, -1, -1, -1}};
  for (const Case& c : cases) {
    producer().Barrier->SetActive(false);
    producer().Barrier2->SetActive(false);
    data().currentWave = c.wave;
    producer().StartTask(producer().BarrierProducer());
    float first = -1, second = -1;
    for (float t = 0; t < 45; t += 0.25f) {
      Advance(0.25);
      if (first < 0 && producer().Barrier->activeSelf()) first = t + 0.25f;
      if (second < 0 && producer().Barrier2->activeSelf()) second = t + 0.25f;
    }
    if (c.barrierFrom < 0) {
      EXPECT_LT(first, 0) << "wave " << c.wave;
    } else {
      EXPECT_GE(first, c.barrierFrom) << "wave " << c.wave;
      EXPECT_LE(first, c.barrierTo + 0.3f) << "wave " << c.wave;
    }
    const float base = first < 0 ? 0 : first;
    if (c.barrier2From < 0) {
      EXPECT_LT(second, 0) << "wave " << c.wave;
    } else {
      EXPECT_GE(second - base, c.barrier2From - 0.3f) << "wave " << c.wave;
      EXPECT_LE(second - base, c.barrier2To + 0.3f) << "wave " << c.wave;
    }
  }
}

TEST_F(StageTest, TimeStopWaveBringsATimeStopAndABombCubeEvenAcrossARestart) {
  data().currentWave = 10;
  data().levelCriteria = 3;  // the boss of wave 10 is not under test
  producer().StageLevelDesign();
  EXPECT_EQ(CountLog("폭탄큐브 등장"), 1);
  Advance(10);
  gm().isGameOver = true;  // the game ends and a new one starts at once
  Advance(0.5);
  gm().ResetGame();
  float timeStopAt = -1, bombAt = -1;
  for (float t = 10.5f; t < 105; t += 0.5f) {
    Advance(0.5);
    if (timeStopAt < 0 && !Tagged("TimeStopCube").empty()) timeStopAt = t + 0.5f;
    if (bombAt < 0 && !Tagged("BombCube").empty()) bombAt = t + 0.5f;
  }
  EXPECT_GE(timeStopAt, 30);
  EXPECT_LE(timeStopAt, 70.5f);
  EXPECT_GE(bombAt, 80);
  EXPECT_LE(bombAt, 100.5f);
  for (const char* tag : {"TimeStopCube", "BombCube"}) {
    const std::vector<gf::GameObject*> found = Tagged(tag);
    ASSERT_EQ(found.size(), 1u) << tag;
    EXPECT_EQ(found[0]->parent(), producer().CubeCotroller);
    EXPECT_EQ(found[0]->position().z, -20);
    const float x = found[0]->position().x;
    EXPECT_TRUE(x >= -3 && x <= 3 && x == std::round(x)) << x;
  }
}

TEST_F(StageTest, ClearOutsDespawnOnlyTheirTags) {
  producer().DestroyAll();  // nothing in play: nothing happens
  producer().BombDestroyAll();
  data().currentWave = 10;
  SpawnCube(OrdinaryCube(), {0, 1, -10});
  SpawnCube(FirstBoss(), {0.5f, 1, -15});
  SpawnCube(producer().TimeStopCube, {1, 1, -12});
  SpawnCube(producer().BombCube, {-1, 1, -12});
  const int destroyed = data().destroyedNumCube;
  producer().BombDestroyAll();
  EXPECT_TRUE(Tagged("Cube").empty());
  EXPECT_TRUE(Tagged("BombCube").empty());
  EXPECT_EQ(Tagged("KingMobCube").size(), 1u);
  EXPECT_EQ(Tagged("TimeStopCube").size(), 1u);
  producer().DestroyAll();
  for (const char* tag : {"Cube", "KingMobCube", "TimeStopCube", "BombCube", "Ball"})
    EXPECT_TRUE(Tagged(tag).empty()) << tag;
  EXPECT_EQ(data().destroyedNumCube, destroyed);  // clearing is no killing
}

// ---- Cube behaviour ----

TEST_F(StageTest, HitPointsAndLabelSizesAtActivationAndAfterHits) {
  struct Case {
    int wave, factor, damage, hp, points;
  };
  const Case cases[] = {
      {26, 3, 0, 78, 72},   {40, 4, 0, 160, 58},   {40, 4, 1, 159, 72},  {99, 1, 0, 99, 72},
      {100, 1, 0, 100, 58}, {250, 4, 0, 1000, 44}, {250, 4, 1, 999, 72}, {300, 4, 1, 1199, 44},
  };
  for (const Case& c : cases) {
    data().currentWave = c.wave;
    data().cubeHPfactor = c.factor;
    gf::GameObject* cube = SpawnCube(OrdinaryCube(), {0, 1, -10});
    if (c.damage > 0) Cube(cube).SetHP(c.damage);
    EXPECT_EQ(Cube(cube).hp, c.hp) << "wave " << c.wave;
    EXPECT_EQ(Label(cube).text, std::to_string(c.hp)) << "wave " << c.wave;
    EXPECT_FLOAT_EQ(Label(cube).size, CubeBase::LabelHeight(c.points)) << "wave " << c.wave;
    scene().pool().Despawn(*cube);
  }
  // A pooled cube spawned again starts afresh.
  data().currentWave = 2;
  data().cubeHPfactor = 1;
  gf::GameObject* again = SpawnCube(OrdinaryCube(), {0, 1, -10});
  EXPECT_EQ(Cube(again).hp, 2);
  EXPECT_FLOAT_EQ(Label(again).size, CubeBase::LabelHeight(72));
}

TEST_F(StageTest, ALethalHitEmptiesTheLabelAndRemovesTheCubeATenthLater) {
  gm().CubeVelocity = 0;
  data().currentWave = 3;
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {1, 1, -10});
  const int destroyed = data().destroyedNumCube;
  Cube(cube).SetHP(3);
  EXPECT_EQ(Cube(cube).hp, 0);
  EXPECT_EQ(Label(cube).text, "");
  EXPECT_TRUE(cube->activeSelf());
  EXPECT_EQ(data().destroyedNumCube, destroyed + 1);
  Cube(cube).SetHP(1);  // a hit in the dying tenth counts again
  EXPECT_EQ(data().destroyedNumCube, destroyed + 2);
  Frames(3);
  EXPECT_TRUE(cube->activeSelf());
  Advance(0.1);
  EXPECT_FALSE(cube->activeSelf());
  EXPECT_GE(ActiveNamed(Cube(cube).ps.name), 1);
}

TEST_F(StageTest, ADeathPendingWhenThePooledCubeComesBackLeavesTheNewLifeAlone) {
  gm().CubeVelocity = 0;
  data().currentWave = 3;
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {1, 1, -10});
  Cube(cube).SetHP(3);
  producer().DestroyAll();  // cleared away inside the dying tenth
  gf::GameObject* reused = SpawnCube(OrdinaryCube(), {-2, 1, -18});
  ASSERT_EQ(reused, cube);  // the pool hands out the same object
  Advance(0.2);
  EXPECT_TRUE(reused->activeSelf());
  EXPECT_EQ(Cube(reused).hp, 3);
}

// A cube's death belongs to the life that died. A pooled cube back in play for a new life before
// an earlier death's removal has run (a second lethal hit scheduled it again, or a clear-out took
// the dying cube away) gets no fragments or explosion of that death, and bursts its own when it
// dies in turn.
TEST_F(StageTest, AnEarlierLifesDeathBurstsOnceAndLeavesTheNewLifesFragmentsAlone) {
  for (const bool secondLethalHit : {true, false}) {
    SCOPED_TRACE(secondLethalHit ? "a second lethal hit in the dying tenth"
                                 : "cleared away in the dying tenth");
    gm().CubeVelocity = 0;
    data().currentWave = 3;
    data().fragileCubeLv = 2;
    // Fragments spawned in `frames` frames: each new life of a fragment counts once.
    std::set<std::pair<uint32_t, uint32_t>> seen;
    auto newFragments = [&](int frames) {
      int spawned = 0;
      for (int i = 0; i < frames; ++i) {
        Frames(1);
        for (gf::GameObject* f : Tagged("ParticleBall"))
          spawned += seen.insert({f->id(), f->spawnSerial()}).second ? 1 : 0;
      }
      return spawned;
    };
    gf::GameObject* cube = SpawnCube(OrdinaryCube(), {1, 1, -10});
    Cube(cube).SetHP(3);
    int fragments = newFragments(3);
    if (secondLethalHit) {
      Cube(cube).SetHP(1);
      fragments += newFragments(4);  // the removal, 0.1 s after the first lethal hit
      ASSERT_FALSE(cube->activeSelf());
    } else {
      producer().DestroyAll();
    }
    gf::GameObject* reused = SpawnCube(OrdinaryCube(), {-2, 1, -18});
    ASSERT_EQ(reused, cube);  // the pool hands out the same object
    fragments += newFragments(12);
    EXPECT_EQ(fragments, 6) << "one burst for the first life";
    EXPECT_TRUE(reused->activeSelf());
    EXPECT_EQ(Cube(reused).hp, 3);
    Cube(reused).SetHP(3);
    EXPECT_EQ(newFragments(12), 6) << "the new life's own death";
    producer().DestroyAll();
    Advance(1);
  }
}

TEST_F(StageTest, ContactsWithTheFrameAndTheWeaponsTakeTheirDamage) {
  gm().CubeVelocity = 0;
  data().currentWave = 2000;
  data().cubeHPfactor = 1;
  data().protectorPowerLv = 2;
  data().guidedMissilePowerLv = 3;
  gf::GameObject* weapon = scene().CreateObject("weapon");
  struct Case {
    const char* tag;
    int damage;
  };
  for (const Case& c : {Case{"Laser", 1000}, Case{"ProtectorBall", 100}, Case{"GuidedMissile", 90},
                        Case{"Frame", 10000}, Case{"Barrier", 0}}) {
    gf::GameObject* cube = SpawnCube(OrdinaryCube(), {0, 1, -10});
    weapon->tag = c.tag;
    Cube(cube).OnTriggerEnter(*weapon);
    EXPECT_EQ(Cube(cube).hp, 2000 - c.damage) << c.tag;
    EXPECT_EQ(CountLog(std::string("부딪힘: ") + c.tag), 1) << c.tag;
    scene().pool().Despawn(*cube);
  }
  // A missile is used up where it hits.
  EXPECT_FALSE(weapon->activeSelf());
  // The boss loses 30 to a laser: the wave 5 boss dies of it.
  data().currentWave = 5;
  data().KingMobCubeHPfactor = 6;
  gf::GameObject* boss = SpawnCube(FirstBoss(), {0.5f, 1, -15});
  gf::GameObject* laser = scene().CreateObject("laser");
  laser->tag = "Laser";
  Cube(boss).OnTriggerEnter(*laser);
  EXPECT_LE(Cube(boss).hp, 0);
  EXPECT_TRUE(Tagged("KingMobCube").empty());
}

TEST_F(StageTest, ACubeOutsideTheFieldMeetsTheFrameAndIsDestroyed) {
  gm().CubeVelocity = 0;
  producer().CubeCotroller->SetActive(true);
  gf::GameObject* frame = scene().FindAny("Frame");
  frame->SetActive(true);
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {-4.5f, 1, -10});
  Advance(0.2);
  EXPECT_FALSE(cube->activeSelf());
  // Inside the lanes the frame is never touched.
  gf::GameObject* inLane = SpawnCube(OrdinaryCube(), {-3, 1, -10});
  Advance(0.2);
  EXPECT_TRUE(inLane->activeSelf());
}

TEST_F(StageTest, TheWallEndsTheGameWithoutRemovingTheCube) {
  data().currentWave = 4;
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {2, 1, -0.5f});
  Advance(0.5);
  EXPECT_FALSE(gm().isGameOver);
  Advance(1.5);  // 0.6 units a second: the cube reaches the wall behind the turret
  EXPECT_TRUE(gm().isGameOver);
  EXPECT_EQ(CountLog("부딪힘: Wall"), 1);
  EXPECT_EQ(CountLog("isGameOver==trueTrue"), 1);
  EXPECT_TRUE(cube->activeSelf());
  EXPECT_EQ(Cube(cube).hp, 4);
  EXPECT_GE(ActiveNamed(Cube(cube).ps_gameover.name), 1);
  EXPECT_TRUE(gm().GameOverPannel->activeSelf());  // the game over followed
  EXPECT_EQ(gm().CubeVelocity, 0);
}

TEST_F(StageTest, CubesAdvanceShakeOnHitsAndPushOnWhenPressedFromBehind) {
  data().currentWave = 10;
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {0, 1, -10});
  Advance(1);
  EXPECT_NEAR(cube->position().z, -10 + 0.6f, 0.05f);

  gm().CubeVelocity = 0;
  Cube(cube).SetHP(1);
  Advance(0.2);
  EXPECT_EQ(cube->position().y, 1.0f);  // a shake leaves the height exactly as it was
  EXPECT_NEAR(cube->position().x, 0, 4 * 0.06f);

  // Two cubes touching in a lane: the one nearer the turret moves on by 0.2.
  gf::GameObject* front = SpawnCube(OrdinaryCube(), {2, 1, -5});
  gf::GameObject* back = SpawnCube(OrdinaryCube(), {2, 1, -5 - StageValues::kCubeSize});
  gm().CubeVelocity = 0.012f;
  Frames(2);
  EXPECT_NEAR(front->position().z - back->position().z, StageValues::kCubeSize + 0.2f, 1e-3f);
}

TEST_F(StageTest, BallsReboundOffCubesAndTakeTheirHitPoints) {
  gm().CubeVelocity = 0;
  data().currentWave = 10;
  gf::GameObject* cube = SpawnCube(OrdinaryCube(), {0, 1, -8});
  gf::GameObject* ball =
      scene().pool().Spawn(SkinBallTemplate(0), {0, 1, -2}, scene().FindAny("BallContainer")).get();
  ASSERT_NE(ball, nullptr);
  ASSERT_LT(ball->GetComponent<gf::Rigidbody>()->velocity.z, 0);
  Advance(0.5);
  EXPECT_EQ(Cube(cube).hp, 9);
  EXPECT_GT(ball->GetComponent<gf::Rigidbody>()->velocity.z, 0);  // on its way back
}

TEST_F(StageTest, TheBossDeathClearsTheFieldAndAsksForTheSkillChoiceOnceASecondLater) {
  gm().CubeVelocity = 0;
  data().currentWave = 5;
  data().KingMobCubeHPfactor = 6;
  data().BestScore = 0;  // a new player: the first boss comes with its tip
  gm().timeStopCheck = true;
  for (float x : {-2.0f, 0.0f, 3.0f}) SpawnCube(OrdinaryCube(), {x, 1, -10});
  SpawnCube(producer().TimeStopCube, {1, 1, -12});
  SpawnCube(producer().BombCube, {-1, 1, -12});
  gf::GameObject* boss = SpawnCube(FirstBoss(), {0.5f, 1, -15});
  EXPECT_TRUE(gm().textBossAlert->activeSelf());
  EXPECT_TRUE(gm().KillBossTip->activeSelf());
  EXPECT_EQ(Cube(boss).hp, 24);
  const int saveWave = data().saveWave;

  Cube(boss).SetHP(24);
  for (const char* tag : {"Cube", "KingMobCube", "TimeStopCube", "BombCube"})
    EXPECT_TRUE(Tagged(tag).empty()) << tag;
  EXPECT_EQ(data().saveWave, saveWave + 5);
  EXPECT_FALSE(data().isCubeProduce);
  EXPECT_FALSE(gm().timeStopCheck);
  EXPECT_FALSE(gm().textBossAlert->activeSelf());
  EXPECT_EQ(CountLog("대왕몹 다이"), 1);
  EXPECT_GE(ActiveNamed(Cube(boss).ps_bomb.name), 1);

  Cube(boss).SetHP(5);  // a late hit does not end the boss wave twice
  EXPECT_EQ(data().saveWave, saveWave + 5);

  Advance(0.9);
  EXPECT_EQ(CountLog("업그레이드가 모두 다됐음."), 0);
  EXPECT_GE(ActiveNamed(Cube(boss).ps.name), 1);  // the death shows where the boss was
  Advance(0.2);
  // The choice finds nothing to offer here, and the next wave comes without one.
  EXPECT_EQ(CountLog("업그레이드가 모두 다됐음."), 1);
  EXPECT_FALSE(gm().skillPannelOnCheck);
  EXPECT_TRUE(gm().isAlreadyCubeProduce);
  Advance(1.5);
  EXPECT_EQ(CountLog("업그레이드가 모두 다됐음."), 1);
  // The boss alert outlives the boss that started it and takes its tip away at its end.
  EXPECT_FALSE(gm().KillBossTip->activeSelf());
}

}  // namespace
