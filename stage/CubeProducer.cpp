#include "stage/CubeProducer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/saturating.h"
#include "services/ADManager.h"
#include "skills/SkillManager.h"
#include "stage/Barrier.h"
#include "stage/LevelDesign.h"

using gf::Log;

namespace {

// Fetched at each use: the record may be replaced by a load between frames.
GameData& Data() {
  return DataManager::Instance().gameData();
}

// The lane shuffle gives up drawing after this many attempts in one call.
constexpr int kRandomAttemptBudget = 100;

// Waits of the special cube and barrier timers, in seconds of game time.
constexpr float kTimeStopCubeDelayMin = 30, kTimeStopCubeDelayMax = 70;
constexpr float kBombCubeDelayMin = 80, kBombCubeDelayMax = 100;
constexpr float kBarrierDelayMin = 10, kBarrierDelayMax = 20;
constexpr float kBarrier2DelayMin = 15, kBarrier2DelayMax = 20;
// The boss starts this many lanes off the boss start point: -2 to 1.
constexpr int kKingMobLaneOffsetMin = -2, kKingMobLaneOffsetEnd = 2;
// The skill choice opens this long after a boss's death.
constexpr float kSkillPanelDelay = 1;

bool HasBuild(const gf::Template& t) {
  return static_cast<bool>(t.build);
}

}  // namespace

CubeProducer& CubeProducer::Instance() {
  return gf::Scene::Current().Instance<CubeProducer>("Cube Producer");
}

// A producer without its templates or points cannot make a single row: stop at start-up.
void CubeProducer::Start() {
  RequireReferences("CubeProducer", {{"CubeStartPoint", CubeStartPoint},
                                     {"KingMobCubeStartPoint", KingMobCubeStartPoint},
                                     {"CubeCotroller", CubeCotroller},
                                     {"Barrier", Barrier},
                                     {"Barrier2", Barrier2}});
  if (static_cast<int>(stageCubes.size()) < LevelDesign::kStageSeriesCount)
    FailConfiguration("CubeProducer", "stageCubes for all ten stage series");
  for (const seriesOfCubes& series : stageCubes)
    if (series.stageCubeSeries.empty() ||
        !std::all_of(series.stageCubeSeries.begin(), series.stageCubeSeries.end(), HasBuild))
      FailConfiguration("CubeProducer", "a cube template in every stage series");
  if (seriesOfKingMobCubes.empty() ||
      !std::all_of(seriesOfKingMobCubes.begin(), seriesOfKingMobCubes.end(), HasBuild))
    FailConfiguration("CubeProducer", "seriesOfKingMobCubes");
  if (!HasBuild(TimeStopCube)) FailConfiguration("CubeProducer", "TimeStopCube");
  if (!HasBuild(BombCube)) FailConfiguration("CubeProducer", "BombCube");
  if (!(levelSectionTerm >= 1))
    FailConfiguration("CubeProducer", "a levelSectionTerm of 1 or more");
}

// ---- Production ----

void CubeProducer::CubeProduceStart() {
  GameManager& gm = GameManager::Instance();
  if (gm.isAlreadyCubeProduce) return;
  gm.isAlreadyCubeProduce = true;
  // A task still waiting out its interval (after a restart, a continue or a time stop) sees the
  // new run at its next wake-up and ends there, so rows never come twice as fast.
  StartTask(CubeProduce());
}

void CubeProducer::CubeProduceStop() {
  StopAllTasks();
}

void CubeProducer::EndProduction() {
  ++productionRun_;
  // The task that ends that way never lets its guard go: the next start must begin one.
  GameManager::Instance().isAlreadyCubeProduce = false;
}

gf::Task CubeProducer::CubeProduce() {
  const unsigned run = ++productionRun_;
  while (true) {
    if (GameManager::Instance().isGameOver || !Data().isCubeProduce) {
      // No production runs from here on, so the next start must begin one. A task started while
      // the game is over (the end of a time stop, the glide back from a skill choice) ends here
      // before its first wait, which would otherwise leave the guard up for good: the restart or
      // the continue that follows would then bring no row at all.
      GameManager::Instance().isAlreadyCubeProduce = false;
      co_await gf::NextFrame{};
      co_return;
    }
    if (!(GameManager::Instance().CubeVelocity > 0)) {
      // A frozen field (a time stop) takes no row: the next comes once the cubes move again.
      co_await gf::NextPhysicsStep{};
      if (run != productionRun_) co_return;
      continue;
    }
    stageCubesIndex = LevelDesign::StageSeriesIndex(Data().currentWave);
    StageLevelDesign();
    received_CubePosition = CubePositionGenerator();
    SpawnRow();
    choicedCube = nullptr;
    gf::SatIncrement(Data().generatedNumCube);

    float term = Data().produceTerm;
    if (!(term > 0) || !std::isfinite(term)) {
      // A damaged record would otherwise flood the field with a row every frame.
      term = GameManager::Instance().defaultProduceTerm;
      Log::Warning("produceTerm " + std::to_string(Data().produceTerm) + " is unusable; using " +
                   std::to_string(term));
    }
    co_await WaitWhileCubesMove(term, run);
    if (run != productionRun_) co_return;  // a newer production has taken over
    GameManager& gm = GameManager::Instance();
    gm.isAlreadyCubeProduce = false;
    gm.isTriggerd1 = false;
  }
}

// Seconds of the cubes' movement, counted a physics step at a time: a time stop holds the
// interval with the field, so the next row comes when the last one has moved a whole
// interval's way. Ends early once production `run` has been overtaken.
gf::Task CubeProducer::WaitWhileCubesMove(float seconds, unsigned run) {
  // At least a step; a damaged record's huge interval is counted in doubles, which cannot wrap.
  const double steps =
      std::max(1.0, std::round(static_cast<double>(seconds) / gf::Clock::kFixedStep));
  for (double moved = 0; moved < steps && run == productionRun_;) {
    co_await gf::NextPhysicsStep{};
    if (GameManager::Instance().CubeVelocity > 0) ++moved;
  }
}

void CubeProducer::SpawnRow() {
  int series = stageCubesIndex;
  if (series < 0 || series >= static_cast<int>(stageCubes.size())) {
    Log::Warning("stage series " + std::to_string(series) + " does not exist; using the last");
    series = std::clamp(series, 0, static_cast<int>(stageCubes.size()) - 1);
  }
  const std::vector<gf::Template>& templates = stageCubes[series].stageCubeSeries;
  const glm::vec3 start = CubeStartPoint->position();
  const int count = std::clamp(produceNumCube, 0, kLaneCount);
  for (int i = 0; i < count; ++i) {
    choicedCube = &templates[gf::Rng().Range(0, static_cast<int>(templates.size()))];
    randCubePosition = {received_CubePosition[i], start.y, start.z};
    scene().pool().Spawn(*choicedCube, randCubePosition, CubeCotroller);
  }
}

// ---- Boss, special cubes and barriers ----

// A boss and its barriers belong to the game whose wave started them: brought into a fresh game
// by a restart, a boss would come on wave 1 with no hit points, its death raising the saved wave
// by 5 and opening a choice there, and a barrier would take its width from the wrong wave for
// good. (The time-stop and bomb cubes are meant to come even after a restart.)
bool CubeProducer::GameIsGone(unsigned game) {
  return game != GameManager::Instance().CurrentGame();
}

// A boss or barrier due while the game is over, or while a continue is on its way back to play,
// waits for play: the continue clears the field, and would take a boss with it, and with it the
// boss's choice and checkpoint.
gf::Task CubeProducer::WaitInGame(float seconds, unsigned game) {
  co_await gf::WaitSeconds{seconds};
  while (!GameIsGone(game) &&
         (GameManager::Instance().isGameOver || ADManager::Instance().isADContinue))
    co_await gf::NextFrame{};
}

gf::Task CubeProducer::KingMobProduceStart() {
  const unsigned game = GameManager::Instance().CurrentGame();
  GameManager::Instance().timeStopCheck = true;
  // Past the last boss template the last one comes again.
  KingMobCubeIndex = LevelDesign::KingMobCubeIndexOf(Data().currentWave,
                                                     static_cast<int>(seriesOfKingMobCubes.size()));
  StartTask(BarrierProducer());
  co_await WaitInGame(marginPreProduceTerm, game);
  if (GameIsGone(game)) co_return;

  const glm::vec3 start = KingMobCubeStartPoint->position();
  const int laneOffset = gf::Rng().Range(kKingMobLaneOffsetMin, kKingMobLaneOffsetEnd);
  randCubePosition = {start.x + static_cast<float>(laneOffset), start.y, start.z};
  scene().pool().Spawn(seriesOfKingMobCubes[KingMobCubeIndex], randCubePosition, CubeCotroller);
  co_await WaitInGame(marginProduceTerm, game);
  if (GameIsGone(game)) co_return;

  StartTask(BarrierProducer());
  Data().isCubeProduce = true;
  co_await gf::NextFrame{};
}

void CubeProducer::SpawnInRandomLane(const gf::Template& cube) {
  CubePositionGenerator();
  const glm::vec3 start = CubeStartPoint->position();
  randCubePosition2 = {CubePosition[0], start.y, start.z};
  scene().pool().Spawn(cube, randCubePosition2, CubeCotroller);
}

gf::Task CubeProducer::TimeStopCubeProduce() {
  co_await gf::WaitSeconds{gf::Rng().Range(kTimeStopCubeDelayMin, kTimeStopCubeDelayMax)};
  SpawnInRandomLane(TimeStopCube);
}

gf::Task CubeProducer::BombCubeProduce() {
  Log::Info("폭탄큐브 등장");
  co_await gf::WaitSeconds{gf::Rng().Range(kBombCubeDelayMin, kBombCubeDelayMax)};
  SpawnInRandomLane(BombCube);
}

gf::Task CubeProducer::BarrierProducer() {
  const unsigned game = GameManager::Instance().CurrentGame();
  if (Data().currentWave % 3 == 0) {
    co_await WaitInGame(gf::Rng().Range(kBarrierDelayMin, kBarrierDelayMax), game);
    if (GameIsGone(game)) co_return;
    Barrier->SetActive(true);
  }
  if (Data().currentWave % 4 == 0) {
    co_await WaitInGame(gf::Rng().Range(kBarrier2DelayMin, kBarrier2DelayMax), game);
    if (GameIsGone(game)) co_return;
    Barrier2->SetActive(true);
  }
  co_await gf::NextFrame{};
}

// ---- Level design ----

void CubeProducer::StageLevelDesign() {
  const float wave = static_cast<float>(Data().currentWave);
  const float term = levelSectionTerm;
  auto level = [] { return static_cast<float>(Data().levelCriteria); };
  auto level2 = [] { return static_cast<float>(Data().levelCriteria2); };

  if (term * level() == wave && !isLevelCriteriaUp) {
    isLevelCriteriaUp = true;
    Data().isCubeProduce = false;
    StartTask(KingMobProduceStart());
  }
  if (term * level() + 1 == wave && !isLevelCriteriaUp2) {
    isLevelCriteriaUp2 = true;
    gf::SatIncrement(Data().levelCriteria);
    gf::SatIncrement(Data().produceLevel);
  }
  if (term * (level() - 1) < wave && term * level() > wave) {
    isLevelCriteriaUp = false;
    isLevelCriteriaUp2 = false;
  }
  if (2 * term * level2() == wave && !isLevelCriteriaUp3) {
    Log::Info("스테이지 10마다 발동");
    isLevelCriteriaUp3 = true;
    Data().timeStopDuration += 1.0f;
    StartTask(TimeStopCubeProduce());
    StartTask(BombCubeProduce());
  }
  if (2 * term * level2() + 1 == wave && !isLevelCriteriaUp4) {
    isLevelCriteriaUp4 = true;
    gf::SatIncrement(Data().levelCriteria2);
  }
  if (term * (2 * level2() - 1) < wave && 2 * term * level2() > wave) {
    isLevelCriteriaUp3 = false;
    isLevelCriteriaUp4 = false;
  }
  if (Data().produceLevel >= LevelDesign::kMaxProduceLevel)
    Data().produceLevel = LevelDesign::kMaxProduceLevel;

  const LevelDesign::ProduceLevel row = LevelDesign::ProduceLevelOf(Data().produceLevel);
  produceNumCube = gf::Rng().Range(row.minRowSize, row.maxRowSize + 1);
  Data().cubeHPfactor = row.cubeHPfactor;
  Data().KingMobCubeHPfactor = row.KingMobCubeHPfactor;
}

std::vector<int> CubeProducer::GetRandomInt(int length, int min, int max) {
  std::vector<int> drawn(static_cast<size_t>(std::max(length, 0)), 0);
  int attempts = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (++attempts > kRandomAttemptBudget) continue;
    while (true) {
      const int v = gf::Rng().Range(min, max);
      drawn[i] = v;
      const bool repeated = std::find(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(i),
                                      v) != drawn.begin() + static_cast<std::ptrdiff_t>(i);
      if (!repeated || ++attempts > kRandomAttemptBudget) break;
    }
  }
  return drawn;
}

CubeProducer::LanePositions& CubeProducer::CubePositionGenerator() {
  const std::vector<int> order = GetRandomInt(kLaneCount, 0, kLaneCount);
  const float centre = CubeStartPoint->position().x;
  for (int i = 0; i < kLaneCount; ++i) {
    assert(order[i] >= 0 && order[i] < kLaneCount);
    CubePosition[order[i]] = centre + 3 - static_cast<float>(i);
  }
  return CubePosition;
}

// ---- Clearing the field ----

void CubeProducer::DespawnAllWithTag(const char* tag) {
  for (gf::GameObject* object : scene().FindAllWithTag(tag)) scene().pool().Despawn(*object);
}

// A stop, a reset, a load and a continue start from an empty field: the weapons and every kind
// of ball in flight go too (a missile pair would home on the next game's first row, a beam hit
// it), and the barriers go back to their rest.
void CubeProducer::DestroyAll() {
  for (const char* tag : {"Cube", "KingMobCube", "Ball", "TimeStopCube", "BombCube", "DiagonalBall",
                          "HeadShotBall", "ParticleBall", "GuidedMissile", "Laser"})
    DespawnAllWithTag(tag);
  for (gf::GameObject* barrier : {Barrier, Barrier2})
    if (auto* behaviour = barrier->GetComponent<::Barrier>()) behaviour->PutAway();
}

void CubeProducer::BombDestroyAll() {
  DespawnAllWithTag("Cube");
  DespawnAllWithTag("BombCube");
}

void CubeProducer::CubeDestroyAll() {
  DespawnAllWithTag("Cube");
  const std::vector<gf::GameObject*> bosses = scene().FindAllWithTag("KingMobCube");
  for (size_t i = 0; i < bosses.size(); ++i) {
    CameraController::Instance().isShake = true;
    Invoke("SkillPanelShow", kSkillPanelDelay, [this] { SkillPanelShow(); });
  }
  for (gf::GameObject* boss : bosses) scene().pool().Despawn(*boss);
  DespawnAllWithTag("TimeStopCube");
  DespawnAllWithTag("BombCube");
}

void CubeProducer::SkillPanelShow() {
  SkillManager::Instance().TempShow3Skills();
}
