// The skill manager's weapon tasks: the laser and missile producers and the fragile-cube burst.
#include <algorithm>
#include <cstddef>
#include <string>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "skills/LaserBase.h"
#include "skills/SkillCatalogue.h"
#include "skills/SkillManager.h"

namespace {
constexpr float kLaserPeriodAtLevel1 = 5;  // seconds; divided by the laser-term level
constexpr float kMissilePeriod = 4;
constexpr glm::vec3 kLaserSpawn{0, 1, LaserBase::kStartZ};
constexpr glm::vec3 kMissileSpawn{0, 1, 0};
constexpr std::size_t kFragmentCount = 6;

// A level from a damaged save could stop the beams (0) or fire one every frame (below 0, or far
// above the highest level): the nearest real level is used.
float LaserPeriod(int laserTermLv) {
  constexpr int kHighest = FindSkill("laserTerm")->highestLevel;
  const int usable = std::clamp(laserTermLv, 1, kHighest);
  if (usable != laserTermLv)
    gf::Log::Warning("laserTermLv " + std::to_string(laserTermLv) + " is unusable; using " +
                     std::to_string(usable));
  return kLaserPeriodAtLevel1 / static_cast<float>(usable);
}
}  // namespace

gf::Task SkillManager::LaserProducer() {
  if (isLaserAlreadyActed) {
    co_await gf::NextFrame{};
    co_return;
  }
  const unsigned run = ++laserRun_;
  while (run == laserRun_) {
    if (GameManager::Instance().isGameOver) {
      co_await gf::NextFrame{};
      co_return;
    }
    isLaserAlreadyActed = true;
    if (Laser.build) scene().pool().Spawn(Laser, kLaserSpawn);
    co_await gf::WaitSeconds{LaserPeriod(DataManager::Instance().gameData().laserTermLv)};
  }
}

gf::Task SkillManager::GuidedMissileProducer() {
  const unsigned run = ++missileRun_;
  while (run == missileRun_) {
    if (GameManager::Instance().isGameOver) {
      co_await gf::NextFrame{};
      co_return;
    }
    if (GuidedMissile1.build) scene().pool().Spawn(GuidedMissile1, kMissileSpawn, BallContainer);
    if (GuidedMissile2.build) scene().pool().Spawn(GuidedMissile2, kMissileSpawn, BallContainer);
    co_await gf::WaitSeconds{kMissilePeriod};
  }
}

// A continue clears the game over before the producers of the ended game wake up: they must end
// then all the same, as the continued game starts its own.
void SkillManager::EndWeapons() {
  ++laserRun_;
  ++missileRun_;
}

void SkillManager::FragileCubeCall(glm::vec3 position) {
  const std::size_t count = std::min(kFragmentCount, CubeParticles.size());
  for (std::size_t i = 0; i < count; ++i)
    scene().pool().Spawn(CubeParticles[i], position, CubeParticleContainer);
}
