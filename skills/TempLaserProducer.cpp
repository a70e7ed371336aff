/*
 * A single task checks for game over, spawns a beam and waits, in a loop; an unset template skips
 * the beam, not the wait.
 */
#include "skills/TempLaserProducer.h"

#include "game/GameManager.h"
#include "platform/pool.h"
#include "skills/LaserBase.h"

void TempLaserProducer::Start() {
  StartTask(LaserProducer());
}

gf::Task TempLaserProducer::LaserProducer() {
  while (true) {
    if (GameManager::Instance().isGameOver) {
      co_await gf::NextFrame{};
      co_return;
    }
    if (Laser.build) scene().pool().Spawn(Laser, {0, 1, LaserBase::kStartZ});
    co_await gf::WaitSeconds{kPeriod};
  }
}
