// Cube production: rows of numbered cubes at the far end of the field, the boss cube on boss
// waves, the time-stop and bomb cubes after time-stop waves, the barriers around boss waves, and
// the clear-outs of the field. The wave-by-wave design it follows is in stage/LevelDesign.h.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

// The ordinary cube templates of one stage series.
struct seriesOfCubes {
  std::vector<gf::Template> stageCubeSeries;
};

class CubeProducer : public gf::Behaviour {
 public:
  static constexpr int kLaneCount = 7;
  using LanePositions = std::array<float, kLaneCount>;

  // The one in the scene, or a new object "Cube Producer" carrying one.
  static CubeProducer& Instance();

  // ---- Settings (set by the scene, never written at run time) ----
  std::vector<seriesOfCubes> stageCubes;           // indexed by the stage series index, 0..9
  std::vector<gf::Template> seriesOfKingMobCubes;  // boss of wave W: entry W / 5 - 1
  gf::Template TimeStopCube;
  gf::Template BombCube;
  gf::GameObject* Barrier = nullptr;  // switched on, never spawned
  gf::GameObject* Barrier2 = nullptr;
  gf::GameObject* CubeStartPoint = nullptr;         // x: centre lane; y, z: start of every row
  gf::GameObject* KingMobCubeStartPoint = nullptr;  // start of the boss cube
  gf::GameObject* CubeCotroller = nullptr;          // parent of every cube; tag "CubeContainer"
  float levelSectionTerm = 5;                       // waves per stage section: the boss interval
  float marginPreProduceTerm = 0;  // seconds from a boss wave's start to the boss's appearance
  float marginProduceTerm = 0;     // seconds from the boss's appearance to the boss task's end

  // ---- State (memory only) ----
  int produceNumCube = 1;                     // cubes in the next row
  int stageCubesIndex = 0;                    // stage series of the current row
  int KingMobCubeIndex = 0;                   // entry of seriesOfKingMobCubes of the current boss
  glm::vec3 randCubePosition{0};              // the latest row or boss cube spawned
  glm::vec3 randCubePosition2{0};             // the latest time-stop or bomb cube spawned
  LanePositions CubePosition{};               // the seven lane x positions, shuffled
  LanePositions received_CubePosition{};      // the lanes the row being produced reads
  const gf::Template* choicedCube = nullptr;  // template of the cube being spawned
  bool isLevelCriteriaUp = false;             // the boss of the current boss wave has been started
  bool isLevelCriteriaUp2 = false;            // the section advance after it has been made
  bool isLevelCriteriaUp3 = false;  // the time-stop and bomb timers of this wave have started
  bool isLevelCriteriaUp4 = false;  // the section advance after the time-stop wave has been made

  // ---- Production ----
  void CubeProduceStart();
  void CubeProduceStop();
  // Ends the production task at its next wake-up, whatever the game's flags say by then.
  void EndProduction();

  // ---- Clearing the field (despawn only: no effect, sound or counting) ----
  void DestroyAll();
  void BombDestroyAll();
  void CubeDestroyAll();
  // Opens the three-skill choice (delayed call from CubeDestroyAll at a boss's death).
  void SkillPanelShow();

  // ---- Level design ----
  void StageLevelDesign();
  // `length` integers drawn from [min, max), distinct as far as an attempt budget allows.
  std::vector<int> GetRandomInt(int length, int min, int max);
  // Reshuffles the lanes into CubePosition and returns it (always the same array).
  LanePositions& CubePositionGenerator();

  // ---- Frame tasks ----
  gf::Task CubeProduce();
  gf::Task KingMobProduceStart();
  gf::Task TimeStopCubeProduce();
  gf::Task BombCubeProduce();
  gf::Task BarrierProducer();

  // ---- Engine callbacks ----
  void Start() override;

 private:
  void SpawnRow();
  gf::Task WaitWhileCubesMove(float seconds, unsigned run);
  void SpawnInRandomLane(const gf::Template& cube);
  void DespawnAllWithTag(const char* tag);
  // True once the game a task was started in (GameManager::CurrentGame) has been left.
  static bool GameIsGone(unsigned game);
  // Waits `seconds`, then for the game to be in play again (see the definition).
  gf::Task WaitInGame(float seconds, unsigned game);

  // Counts the starts of the production task; only the latest one makes rows.
  unsigned productionRun_ = 0;
};
