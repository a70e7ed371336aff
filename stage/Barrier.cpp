/*
 * Moves a barrier by rewriting its position each physics step until touching a wall parks it,
 * inactive, at its starting depth.
 */
#include "stage/Barrier.h"

#include "game/DataManager.h"
#include "platform/random.h"

namespace {
constexpr float kWidthPerWave = 0.05f;
constexpr float kBaseWidth = 2;
constexpr float kHeight = 10;
constexpr float kLaneMin = -3, kLaneMax = 3;
}  // namespace

void Barrier::Start() {
  const int wave = DataManager::Instance().gameData().currentWave;
  // Wave 20 gives a width of 0.05 * 20 + 2 = 3.
  gameObject().SetLocalScale({kWidthPerWave * static_cast<float>(wave) + kBaseWidth, kHeight, 1});
  const float lane = gf::Rng().Range(kLaneMin, kLaneMax);
  gameObject().SetPosition({lane, gameObject().position().y, kRestZ});
}

void Barrier::FixedUpdate() {
  glm::vec3 p = gameObject().position();
  // No time factor here, so changing the physics step rate changes the speed.
  p.z += barrierVelocity;
  gameObject().SetPosition(p);
}

void Barrier::OnTriggerEnter(gf::GameObject& other) {
  if (other.tag == "Wall") PutAway();
}

void Barrier::PutAway() {
  gameObject().SetActive(false);
  const glm::vec3 p = gameObject().position();
  // Keeps x, since Start does not run again to pick a lane.
  gameObject().SetPosition({p.x, p.y, kRestZ});
}
