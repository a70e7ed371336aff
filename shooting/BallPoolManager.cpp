#include "shooting/BallPoolManager.h"

#include <cmath>
#include <string>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/render.h"
#include "shooting/BallBase.h"

namespace {

constexpr float kShotHeight = 1.0f;
constexpr float kFirstLevelShotWait = 0.6f;  // seconds between volleys before any upgrade

// A wait from a damaged save (0 or below, or not a number) would fire a volley every frame.
float ShotWait(float shootSpeed) {
  if (shootSpeed > 0 && std::isfinite(shootSpeed)) return shootSpeed;
  gf::Log::Warning("shootSpeed " + std::to_string(shootSpeed) + " is unusable; using " +
                   std::to_string(kFirstLevelShotWait));
  return kFirstLevelShotWait;
}

using Kind = VolleyBallKind;

// Straight balls side by side, by multi-shot level. The head-shot triple without diagonal balls
// has always put its right-hand ball at 0.2, not 0.28, and players know the volley that way.
std::vector<VolleyBall> StraightBalls(int doubleShotLv, bool narrowRightBall) {
  switch (doubleShotLv) {
    case 2:
      return {{Kind::Straight, -0.14f}, {Kind::Straight, 0.14f}};
    case 3:
      return {{Kind::Straight, -0.28f},
              {Kind::Straight, 0},
              {Kind::Straight, narrowRightBall ? 0.2f : 0.28f}};
    default:
      return {{Kind::Straight, 0}};
  }
}

// How far out the diagonal pair leaves: wider as the straight balls take more room.
float DiagonalSpread(int doubleShotLv) {
  switch (doubleShotLv) {
    case 2:
      return 0.6f;
    case 3:
      return 1.0f;
    default:
      return 0.3f;
  }
}

}  // namespace

std::vector<VolleyBall> VolleyPattern(int diagonalShotLv, int doubleShotLv, bool isHeadShot) {
  if (doubleShotLv < 1 || doubleShotLv > 3) {
    gf::Log::Warning("멀티샷 레벨이 맞지 않습니다!");
    doubleShotLv = 1;
  }
  const bool diagonalOn = diagonalShotLv != 1;
  std::vector<VolleyBall> balls = StraightBalls(doubleShotLv, isHeadShot && !diagonalOn);
  if (diagonalOn) {
    const float spread = DiagonalSpread(doubleShotLv);
    balls.push_back({Kind::DiagonalLeft, -spread});
    balls.push_back({Kind::DiagonalRight, spread});
  }
  return balls;
}

// ---- Volley ----

void BallPoolManager::Awake() {
  if (Ball.empty()) FailConfiguration("BallPoolManager", "Ball");
  if (HeadShotBall.empty()) FailConfiguration("BallPoolManager", "HeadShotBall");
  if (!DiagonalBallLeft.build) FailConfiguration("BallPoolManager", "DiagonalBallLeft");
  if (!DiagonalBallRight.build) FailConfiguration("BallPoolManager", "DiagonalBallRight");
  if (!BallContainer) FailConfiguration("BallPoolManager", "BallContainer");
  for (const gf::Template& t : Ball)
    if (!scene().Prototype(t).GetComponent<BallBase>())
      FailConfiguration("BallPoolManager", "a BallBase on ball template " + t.name);
}

void BallPoolManager::ShootBallStart() {
  GameManager& gm = GameManager::Instance();
  if (gm.isAlreadyBallProduce) return;
  gm.isAlreadyBallProduce = true;
  StartTask(SpawnBall());
}

void BallPoolManager::ShootBallStop() {
  if (Shooter) Shooter->SetBool("Start", false);
  StopAllTasks();
  // Copied: despawning must not disturb the walk, whatever the pool does with parents.
  const std::vector<gf::GameObject*> inFlight = BallContainer->children();
  for (gf::GameObject* ball : inFlight)
    if (ball->activeSelf()) scene().pool().Despawn(*ball);
  GameManager::Instance().isAlreadyBallProduce = false;
}

gf::Task BallPoolManager::SpawnBall() {
  // The start guard stays set when the game ends the loop; only ShootBallStop clears it.
  while (!GameManager::Instance().isGameOver) {
    FireVolley(DataManager::Instance().gameData());
    // Read after the volley, so an upgrade picked meanwhile sets the very next wait.
    co_await gf::WaitSeconds{ShotWait(DataManager::Instance().gameData().shootSpeed)};
  }
}

void BallPoolManager::FireVolley(const GameData& data) {
  const bool isHeadShot = countForHeadshot > 2 && data.headShotLv == 2;
  if (isHeadShot)
    countForHeadshot = 0;
  else
    ++countForHeadshot;
  const gf::Template& straight =
      isHeadShot ? HeadShotBallTemplate(data.selectedBall) : BallTemplate(data.selectedBall);
  for (const VolleyBall& ball : VolleyPattern(data.diagonalShotLv, data.doubleShotLv, isHeadShot)) {
    const gf::Template& t = ball.kind == VolleyBallKind::Straight       ? straight
                            : ball.kind == VolleyBallKind::DiagonalLeft ? DiagonalBallLeft
                                                                        : DiagonalBallRight;
    scene().pool().Spawn(t, {ball.x, kShotHeight, 0}, BallContainer);
  }
}

// ---- Skins ----

// A damaged save may name a skin this scene has no template for; the default skin stands in.
int BallPoolManager::CheckedSkin(int skinIndex, std::size_t templateCount) const {
  if (skinIndex >= 0 && static_cast<std::size_t>(skinIndex) < templateCount) return skinIndex;
  if (warnedSkinIndex_ != skinIndex) {
    warnedSkinIndex_ = skinIndex;
    gf::Log::Warning("selectedBall " + std::to_string(skinIndex) +
                     " names no ball skin; using skin 0");
  }
  return 0;
}

const gf::Template& BallPoolManager::BallTemplate(int skinIndex) const {
  return Ball[CheckedSkin(skinIndex, Ball.size())];
}

const gf::Template& BallPoolManager::HeadShotBallTemplate(int skinIndex) const {
  return HeadShotBall[CheckedSkin(skinIndex, HeadShotBall.size())];
}

const BallBase& BallPoolManager::SkinBallSettings(int skinIndex) const {
  // Awake made sure every ordinary ball template carries a BallBase.
  return *scene().Prototype(BallTemplate(skinIndex)).GetComponent<BallBase>();
}
