#include "stage/CubeBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "look/MaterialProperties.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/saturating.h"
#include "presentation/SoundManager.h"
#include "services/GPGSManager.h"
#include "skills/SkillManager.h"
#include "stage/CubeProducer.h"
#include "stage/HitFlash.h"

using gf::Log;

namespace {

GameData& Data() {
  return DataManager::Instance().gameData();
}

constexpr const char* kCubeTag = "Cube";
constexpr const char* kKingMobCubeTag = "KingMobCube";

// Label sizes: big numbers get a smaller font so they stay on the cube's face.
constexpr int kFontSmallNumber = 72;   // below 100 (at activation) or below 1000 (after a hit)
constexpr int kFontMediumNumber = 58;  // 100 to 999, at activation only
constexpr int kFontLargeNumber = 44;   // 1000 or more

constexpr float kDeathDelay = 0.1f;  // the dead cube stays in play this long
constexpr float kShakeAmount = 0.06f;
constexpr float kShakeDuration = 0.06f;
constexpr float kFieldHeight = 1;      // every cube rests at this world height
constexpr float kPushBack = 0.2f;      // a cube pressed from behind moves on by this much
constexpr float kDissolveRate = 0.5f;  // dissolve progress per second

// Damage of the contacts handled by the cube itself.
constexpr int kFrameDamage = 10000;
constexpr int kProtectorDamagePerLevel = 50;
constexpr int kLaserDamageToBoss = 30;
constexpr int kLaserDamage = 1000;
constexpr int kMissileDamagePerLevel = 30;
constexpr int kFragileCubeSkillLevel = 2;  // fragments from this fragile-cube level on

int FontSizeAtActivation(int hp) {
  if (hp < 100) return kFontSmallNumber;
  if (hp < 1000) return kFontMediumNumber;
  return kFontLargeNumber;
}

int FontSizeAfterHit(int hp) {
  return hp < 1000 ? kFontSmallNumber : kFontLargeNumber;
}

}  // namespace

DeathBurst DeathBurstFor(int hitPoints) {
  constexpr float kDigitsForTheLargest = 4;  // 10 000 hit points and more: the largest burst
  const float t = std::clamp(
      std::log10(static_cast<float>(std::max(1, hitPoints))) / kDigitsForTheLargest, 0.0f, 1.0f);
  return {18 + static_cast<int>(std::lround(72 * t)), 2.5f + 2.5f * t, 0.12f + 0.08f * t};
}

// ---- Engine callbacks ----

void CubeBase::Start() {
  audioData = gameObject().GetComponent<gf::AudioSource>();
  meshRenderer = gameObject().GetComponentInChildren<gf::MeshRenderer>();
  isFragileCubeTriggered = false;
}

void CubeBase::OnEnable() {
  isPlayed = false;
  // A pooled cube's new life starts unmarked, whatever it ended last time.
  SetLossMark(gameObject(), meshRenderer, false);
  const GameData& data = Data();
  if (gameObject().tag == kCubeTag) {
    hp = gf::SatMul(data.currentWave, data.cubeHPfactor);
    startHp = hp;
    ShowHP(FontSizeAtActivation(hp));
  } else if (gameObject().tag == kKingMobCubeTag) {
    // The controller runs the alert, so a boss that dies within it still has its tip hidden.
    GameManager::Instance().BossAlertStart();
    StartTask(Dissolve());
    hp = gf::SatMul(data.KingMobCubeHPfactor, gf::SatSub(data.currentWave, 1));
    startHp = hp;
    if (gf::TextMesh* label = Label()) label->ShowNumber(hp);
    isSkillTriggered = false;
  } else {
    return;
  }
  isFragileCubeTriggered = false;
}

void CubeBase::OnDisable() {
  positionOutOfPlay_ = gameObject().position();
}

void CubeBase::FixedUpdate() {
  // The advance speed is a distance per physics step.
  const float advance = GameManager::Instance().CubeVelocity;
  gameObject().SetPosition(gameObject().position() + gameObject().forward() * advance);
  if (isCubeShake) {
    isCubeShake = false;
    StartTask(CubeShake(kShakeAmount, kShakeDuration));
  }
}

void CubeBase::OnTriggerEnter(gf::GameObject& other) {
  Log::Info("부딪힘: " + other.tag);
  if (other.tag == "Wall") {
    // The first of a row to get there is the one the player is shown.
    if (!GameManager::Instance().isGameOver) SetLossMark(gameObject(), meshRenderer, true);
    ExplodeGameover(gameObject().position());
    PlaySoundExplosion();
    GameManager& gm = GameManager::Instance();
    gm.isGameOver = true;
    // A best score reached here also goes to the leaderboard and the cloud copy.
    const GameData& data = Data();
    if (data.currentWave >= data.BestScore) {
      GPGSManager::Instance().ReportBestScore(data.BestScore, gm.gameRun());
      gm.SaveUserData();
    }
    Log::Info(std::string("isGameOver==true") + (gm.isGameOver ? "True" : "False"));
  }
  if (other.tag == "Frame") SetHP(kFrameDamage);
  if (other.tag == "ProtectorBall") {
    SoundManager::Instance().PlaySingle(audioClipProtector);
    Log::Info("프로텍터가 큐브와 부딪힘. ");
    TriggerEffect();
    SetHP(gf::SatMul(Data().protectorPowerLv, kProtectorDamagePerLevel));
  }
  if (other.tag == "Laser") {
    SoundManager::Instance().PlaySingle(audioClip);
    TriggerEffect();
    SetHP(gameObject().tag == kKingMobCubeTag ? kLaserDamageToBoss : kLaserDamage);
  }
  if (other.tag == "GuidedMissile") {
    SoundManager::Instance().PlaySingle(audioClip);
    const int damage = gf::SatMul(Data().guidedMissilePowerLv, kMissileDamagePerLevel);
    SetHP(damage);
    TriggerEffect();
    const glm::vec3 hitPoint = other.position();
    scene().pool().Despawn(other);
    SpawnBurst(hitPoint, damage);
  }
}

void CubeBase::OnCollisionEnter(const gf::Contact& contact) {
  if (!contact.other || contact.other->tag != kCubeTag) return;
  if (contact.other->position().z < gameObject().position().z)
    gameObject().SetPosition(gameObject().position() + gameObject().forward() * kPushBack);
}

// ---- Damage and death ----

void CubeBase::SetHP(int value) {
  hp = gf::SatSub(hp, value);
  isCubeShake = true;
  if (hp > 0) {
    ShowHP(FontSizeAfterHit(hp));
    return;
  }
  if (gf::TextMesh* label = Label()) label->Clear();
  SoundManager& sound = SoundManager::Instance();
  sound.PlayCubeExplosionSound(audioClipExplosion);
  // Later hits in the dying tenth count again, but the life is removed once: a second removal
  // would find the pooled cube back in play for a new life.
  const gf::PoolHandle life = scene().pool().HandleOf(gameObject());
  if (dyingLife_ != life) {
    dyingLife_ = life;
    Invoke("DespawnCube", kDeathDelay, [this] { DespawnCube(); });
  }
  gf::SatIncrement(Data().destroyedNumCube);
  if (gameObject().tag != kKingMobCubeTag || isSkillTriggered) {
    sound.PlayCubeExplosionSound(audioClipExplosion);
    return;
  }
  KingMobDeath();
}

void CubeBase::KingMobDeath() {
  GameManager& gm = GameManager::Instance();
  if (gm.textBossAlert) gm.textBossAlert->SetActive(false);
  Log::Info("대왕몹 다이");
  gm.timeStopCheck = false;
  isSkillTriggered = true;
  SoundManager::Instance().PlayCubeExplosionSound(audioClipExplosion);
  if (!isPlayed) {
    isPlayed = true;
    if (audioData && !audioClipExplosion.empty())
      audioData->PlayOneShot(gf::AudioClip{audioClipExplosion});
  }
  gf::Scene::Current().device().Vibrate();
  SpawnEffect(ps_bomb, gameObject().position());
  CameraController::Instance().isShake = true;
  Data().isCubeProduce = false;
  // Clears the field, this boss included, and asks for the skill choice a second later.
  CubeProducer::Instance().CubeDestroyAll();
  Data().saveWave = gf::SatAdd(Data().saveWave, 5);
}

void CubeBase::DespawnCube() {
  // The death shows where the cube was, even when a clear-out took it away meanwhile; a pooled
  // cube already back in play for a new life is left alone.
  const bool inPlay = dyingLife_.get() != nullptr;
  const glm::vec3 where = inPlay ? gameObject().position() : positionOutOfPlay_;
  // The fragments' flag is of the life in play, which is not the dying one once it has left.
  const bool fragmentsDue = !inPlay || !isFragileCubeTriggered;
  if (Data().fragileCubeLv >= kFragileCubeSkillLevel && fragmentsDue) {
    SkillManager::Instance().FragileCubeCall(where);
    if (inPlay) isFragileCubeTriggered = true;
  }
  Explode(where);
  if (inPlay) scene().pool().Despawn(gameObject());
}

// ---- Hit feedback ----

void CubeBase::TriggerEffect() {
  if (SetHitFlash(gameObject(), meshRenderer, true))
    Invoke("TurnOff", kHitFlashLength, [this] { TurnOff(); });
}

void CubeBase::TurnOff() {
  SetHitFlash(gameObject(), meshRenderer, false);
}

// Both sounds go through the sound manager, which owns the sound switch.
void CubeBase::PlaySound() {
  SoundManager::Instance().PlaySingle(audioClip);
}
void CubeBase::PlaySoundExplosion() {
  SoundManager::Instance().PlaySingle(audioClipExplosion);
}

void CubeBase::Explode(glm::vec3 position) {
  SpawnBurst(position, startHp);
}
void CubeBase::ExplodeGameover(glm::vec3 position) {
  SpawnEffect(ps_gameover, position);
}

gf::GameObject* CubeBase::SpawnEffect(const gf::Template& effect, glm::vec3 position) {
  return effect.build ? scene().pool().Spawn(effect, position).get() : nullptr;
}

// The pooled burst is sized at every spawn: it comes back with the size of its last one.
void CubeBase::SpawnBurst(glm::vec3 position, int hitPoints) {
  gf::GameObject* burst = SpawnEffect(ps, position);
  auto* particles = burst ? burst->GetComponent<gf::ParticleEffect>() : nullptr;
  if (!particles) return;
  const DeathBurst size = DeathBurstFor(hitPoints);
  particles->count = size.count;
  particles->speed = size.speed;
  particles->size = size.size;
}

// ---- Frame tasks ----

gf::Task CubeBase::CubeShake(float _amount, float _duration) {
  float t = 0;
  while (t <= _duration) {
    const glm::vec2 offset = gf::Rng().InsideUnitCircle() * _amount;
    gameObject().SetPosition(gameObject().position() + glm::vec3(offset.x, offset.y, 0));
    t += clock().deltaTime;
    co_await gf::NextFrame{};
  }
  // The sideways offsets stay: only the height is put back.
  glm::vec3 settled = gameObject().position();
  settled.y = kFieldHeight;
  gameObject().SetPosition(settled);
}

gf::Task CubeBase::Dissolve() {
  float progress = 0;
  while (true) {
    meshRenderer = gameObject().GetComponentInChildren<gf::MeshRenderer>();
    if (meshRenderer) meshRenderer->OwnMaterial().SetFloat(MaterialProperties::kDissolve, progress);
    progress += kDissolveRate * clock().deltaTime;
    co_await gf::NextFrame{};
    if (progress >= 1) co_return;
  }
}

// ---- Label ----

gf::TextMesh* CubeBase::Label() const {
  return gameObject().GetComponentInChildren<gf::TextMesh>();
}

void CubeBase::ShowHP(int fontSize) {
  gf::TextMesh* label = Label();
  if (!label) return;
  label->size = LabelHeight(fontSize);
  label->ShowNumber(hp);
}
