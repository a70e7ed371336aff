/*
 * Carries a pooled ball from spawn to despawn, with its tag choosing the rules. The free functions
 * turn tags, levels and settings into damage, bounce budget and launch velocity, and the behaviour
 * applies them. OnEnable renews what the last flight used up; each contact may then damage a cube
 * and spends a bounce. A spent budget, a wall, the outer bounds or, at one upgrade level, a
 * barrier sends the ball through LeavePlay back to the pool.
 */
#include "shooting/BallBase.h"

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "platform/colliders.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/pool.h"
#include "platform/render.h"
#include "platform/saturating.h"
#include "presentation/SoundManager.h"
#include "stage/CubeBase.h"
#include "stage/TimeStopAndBombCubes.h"

namespace {

constexpr float kShootEffectDelay = 0.05f;
constexpr float kCollisionEffectDelay = 0.01f;
constexpr std::string_view kWallTag = "Wall";
constexpr std::string_view kBarrierTag = "Barrier";
constexpr std::string_view kBallBoundsTag = "BallBounds";  // outside the field: nothing to hit

bool IsVolleyBall(std::string_view tag) {
  return tag == BallTags::kBall || tag == BallTags::kDiagonalBall || tag == BallTags::kHeadShotBall;
}

HitTarget TargetOf(std::string_view tag) {
  if (tag == "KingMobCube") return HitTarget::Boss;
  if (tag == "Cube") return HitTarget::Cube;
  if (tag == "TimeStopCube" || tag == "BombCube") return HitTarget::SpecialCube;
  return HitTarget::None;
}

}  // namespace

// ---- Rules ----

BallHit BallHitOn(std::string_view ballTag, std::string_view otherTag, int bonusBallPower,
                  const GameData& data) {
  BallHit hit;
  hit.target = TargetOf(otherTag);
  if (hit.target == HitTarget::None) return hit;
  // The king-slayer factor weighs on every kind of ball but the fragments, and only on the boss.
  const int slayer = hit.target == HitTarget::Boss ? data.kingSlayerLv : 1;
  const int power = gf::SatSum(data.ballPowerLv, bonusBallPower, data.ADBonusballPower);
  hit.dealsDamage = true;
  hit.playSound = true;
  if (ballTag == BallTags::kBall) {
    hit.damage = gf::SatMul(slayer, power);
  } else if (ballTag == BallTags::kDiagonalBall) {
    hit.damage = gf::SatMul(slayer, data.diagonalPowerLv);
    // Diagonal balls hit so often that their clicks would drown the field once waves grow busy.
    hit.playSound = data.currentWave <= 10;
  } else if (ballTag == BallTags::kParticleBall) {
    // Ball power plays no part here: level 2 takes 60 hit points from whatever cube the fragment
    // strikes.
    hit.damage = gf::SatMul(data.fragilePowerLv, 30);
  } else if (ballTag == BallTags::kHeadShotBall) {
    // Against the boss a head shot builds on the base power, not on the ball-power level.
    const int base = hit.target == HitTarget::Boss
                         ? gf::SatSum(data.defaultBallPower, bonusBallPower, data.ADBonusballPower)
                         : power;
    // With slayer 2, head-shot level 3 and base 4 the boss loses 2 * 3 * 4 * 5 = 120; an ordinary
    // cube with the same base loses 60, as its slayer factor is 1.
    hit.damage = gf::SatProduct(slayer, data.headShotPowerLv, base, 5);
  } else {
    hit.dealsDamage = false;
    hit.playSound = false;
  }
  return hit;
}

int BallBounceBudget(std::string_view ballTag, int bonusHP, int ballHpLv, int current) {
  // Each contact costs one, so bonusHP 3 with ballHpLv 2 gives 3 + 20 + 10 = 33, and the 33rd
  // contact bursts the ball.
  if (IsVolleyBall(ballTag)) return gf::SatSum(bonusHP, gf::SatMul(10, ballHpLv), 10);
  if (ballTag == BallTags::kParticleBall) return 1;
  return current;
}

std::optional<glm::vec3> BallLaunchVelocity(int direction, glm::vec3 aim, float ballSpeed) {
  glm::vec3 heading;
  switch (direction) {
    case 0:
      heading = aim;
      break;
    case 1:
      // The sideways step is added before normalising, so an aim of (0, 0, 1) becomes (1, 0, 1)
      // and the ball leaves at 45 degrees.
      heading = aim + glm::vec3(1, 0, 0);
      break;
    case -1:
      heading = aim + glm::vec3(-1, 0, 0);
      break;
    case 2:
      heading = {0.1f, 0, 0.9f};
      break;
    case 3:
      heading = {-0.1f, 0, -0.9f};
      break;
    case 4:
      heading = {-0.6f, 0, 0.6f};
      break;
    case 5:
      heading = {0.6f, 0, 0.6f};
      break;
    case 6:
      heading = {0.6f, 0, -0.6f};
      break;
    case 7:
      heading = {-0.6f, 0, -0.6f};
      break;
    default:
      return std::nullopt;
  }
  // An aim with no length would give a ball without a direction; it keeps its old velocity.
  if (glm::length(heading) < gf::kZeroLength) return std::nullopt;
  // Normalising gives each rule the same speed. The heading (-0.6, 0, 0.6) is only about 0.85
  // long; at ballSpeed 10 it becomes roughly (-7.07, 0, 7.07).
  return glm::normalize(heading) * ballSpeed;
}

// ---- Life of a ball ----

void BallBase::Awake() {
  if (!ps.build) FailConfiguration("BallBase on " + gameObject().name, "ps");
  // The other methods use both pointers without a test, so a ball lacking either component is
  // reported here.
  rigidbody_ = gameObject().GetComponent<gf::Rigidbody>();
  trail_ = gameObject().GetComponent<gf::TrailRenderer>();
  if (!rigidbody_) FailConfiguration("BallBase on " + gameObject().name, "a Rigidbody");
  if (!trail_) FailConfiguration("BallBase on " + gameObject().name, "a TrailRenderer");
}

void BallBase::OnEnable() {
  // ShootEffect dereferences the optional template unchecked, so this test has to guard it.
  if (ps_shoot) Invoke("ShootEffect", kShootEffectDelay, [this] { ShootEffect(); });
  // Old points must go before emission resumes, or the new flight would be joined to the last one.
  trail_->Clear();
  OnTrailRenderer();
  const GameData& data = DataManager::Instance().gameData();
  limitBounce = BallBounceBudget(gameObject().tag, bonusHP, data.ballHpLv, limitBounce);
  if (auto velocity =
          BallLaunchVelocity(direction, GameManager::Instance().direction, data.ballSpeed))
    rigidbody_->velocity = *velocity;
}

void BallBase::OnCollisionEnter(const gf::Contact& contact) {
  if (contact.other) {
    const BallHit hit = BallHitOn(gameObject().tag, contact.other->tag, bonusBallPower,
                                  DataManager::Instance().gameData());
    if (hit.target != HitTarget::None) HitCube(*contact.other, hit);
  }
  // The hit may have ended play (a cleared field takes the balls with it): nothing left to spend.
  if (!gameObject().activeInHierarchy()) return;
  // A contact with something that takes no damage, or with no object at all, costs a bounce too.
  --limitBounce;
  if (limitBounce <= 0) Burst();
}

void BallBase::OnTriggerEnter(gf::GameObject& other) {
  if (other.tag == kWallTag || other.tag == kBallBoundsTag) {
    TrailOff();
    LeavePlay();
    return;
  }
  // At any other passBarrierLv the ball flies on through the barrier, and no bounce is spent.
  if (other.tag == kBarrierTag && DataManager::Instance().gameData().passBarrierLv == 1) {
    PlaySoundBarrierExplosion();
    Explode(gameObject().position());
    LeavePlay();
  }
}

void BallBase::HitCube(gf::GameObject& cube, const BallHit& hit) {
  if (hit.target == HitTarget::SpecialCube) {
    HitSpecialCube(cube, hit);
    return;
  }
  CubeBase* target = cube.GetComponent<CubeBase>();
  // The tag chose the target kind, but damage needs the component; a mistagged object is logged
  // and left alone, though the contact still costs a bounce.
  if (!target) {
    gf::Log::Warning("a ball hit " + cube.name + ", tagged " + cube.tag + ", which is no cube");
    return;
  }
  target->TriggerEffect();
  // The invoked methods dereference their templates unchecked, hence the tests here. They spawn at
  // the ball's position when they run, not at the contact point.
  if (hit.target == HitTarget::Boss && ps_collision_King)
    Invoke("KingCollisionEffect", kCollisionEffectDelay, [this] { KingCollisionEffect(); });
  if (hit.target == HitTarget::Cube && ps_collision)
    Invoke("CollisionEffect", kCollisionEffectDelay, [this] { CollisionEffect(); });
  if (hit.dealsDamage) target->SetHP(hit.damage);
  if (!hit.playSound) return;
  // The head-shot clip replaces the cube's own sound instead of joining it; with no clip set, the
  // cube's sound is played.
  if (gameObject().tag == BallTags::kHeadShotBall && !audioClipHeadShot.empty())
    SoundManager::Instance().PlaySingle(audioClipHeadShot);
  else
    target->PlaySound();
}

// Time-stop and bomb cubes take an ordinary cube's hit, without its effect.
void BallBase::HitSpecialCube(gf::GameObject& cube, const BallHit& hit) {
  SpecialCubeBase* target = cube.GetComponent<SpecialCubeBase>();
  if (!target) {
    gf::Log::Warning("a ball hit " + cube.name + ", tagged " + cube.tag + ", which is no cube");
    return;
  }
  target->TriggerEffect();
  if (hit.dealsDamage) target->SetHP(hit.damage);
  if (hit.playSound) target->PlaySound();
}

void BallBase::Burst() {
  TrailOff();
  // The effect must be spawned before LeavePlay, which moves the ball to its parking place.
  Explode(gameObject().position());
  LeavePlay();
}

void BallBase::LeavePlay() {
  // Moved first, because after Despawn the pool may hand this object to a new flight.
  gameObject().SetPosition(kBallParking);
  scene().pool().Despawn(gameObject());
}

void BallBase::TrailOff() {
  trail_->Clear();
  // Emission stops before LeavePlay moves the ball, so the jump draws no streak; OnEnable turns it
  // on again.
  trail_->emitting = false;
}

// ---- Effects and sound ----

void BallBase::ShootEffect() {
  scene().pool().Spawn(*ps_shoot, gameObject().position());
}

void BallBase::CollisionEffect() {
  scene().pool().Spawn(*ps_collision, gameObject().position());
}

void BallBase::KingCollisionEffect() {
  scene().pool().Spawn(*ps_collision_King, gameObject().position());
}

void BallBase::Explode(glm::vec3 position) {
  scene().pool().Spawn(ps, position);
}

// The ball carries no audio source of its own.
void BallBase::PlaySoundBarrierExplosion() {
  SoundManager::Instance().PlayCubeExplosionSound(audioClipBarrier);
}

void BallBase::OnTrailRenderer() {
  trail_->emitting = true;
}
