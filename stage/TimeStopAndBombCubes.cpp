#include "stage/TimeStopAndBombCubes.h"

#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/saturating.h"
#include "presentation/SoundManager.h"
#include "stage/CubeBase.h"
#include "stage/HitFlash.h"

using gf::Log;

namespace {

GameData& Data() {
  return DataManager::Instance().gameData();
}

constexpr const char* kTimeStopTag = "TimeStopCube";
constexpr const char* kBombTag = "BombCube";

constexpr int kHitPointsPerWave = 2;  // times the wave and the stage's hit-point factor
constexpr float kSpeedFactor = 2;     // against the ordinary cubes' advance
constexpr float kRemovalDelay = 0.1f;
constexpr int kProtectorDamagePerLevel = 50;
constexpr float kTimeStopShakeAmount = 0.5f;
constexpr float kTimeStopShakeDuration = 0.9f;

}  // namespace

// ---- Engine callbacks ----

void SpecialCubeBase::Start() {
  meshRenderer = gameObject().GetComponentInChildren<gf::MeshRenderer>();
}

void SpecialCubeBase::OnEnable() {
  // The tag is the kind; read it once a life rather than on every step.
  isTimeStop_ = gameObject().tag == kTimeStopTag;
  isBomb_ = gameObject().tag == kBombTag;
  if (isTimeStop_) GameManager::Instance().isTimeStopCube = false;
  if (!IsSpecial()) return;
  const GameData& data = Data();
  hp = gf::SatProduct(kHitPointsPerWave, data.currentWave, data.cubeHPfactor);
  if (gf::TextMesh* label = Label()) label->ShowNumber(hp);
  isSkillTriggered = false;
}

void SpecialCubeBase::FixedUpdate() {
  const float advance = kSpeedFactor * GameManager::Instance().CubeVelocity;
  gameObject().SetPosition(gameObject().position() + gameObject().forward() * advance);
}

void SpecialCubeBase::OnTriggerEnter(gf::GameObject& other) {
  Log::Info("부딪힘: " + other.tag);
  if (other.tag == "Wall") {
    // A special cube that gets through is simply gone: it never ends the game.
    scene().pool().Despawn(gameObject());
    return;
  }
  if (other.tag == "ProtectorBall") {
    SoundManager::Instance().PlaySingle(audioClipProtector);
    Log::Info("공과 부딪힘");
    TriggerEffect();
    SetHP(gf::SatMul(Data().protectorPowerLv, kProtectorDamagePerLevel));
  }
  if (other.tag == "Laser") {
    SoundManager::Instance().PlaySingle(audioClip);
    Log::Info("레이저와 부딪힘");
    TriggerEffect();
    SetHP(Data().laserTermLv);
  }
}

// ---- Damage and burst ----

void SpecialCubeBase::SetHP(int value) {
  hp = gf::SatSub(hp, value);
  gf::TextMesh* label = Label();
  if (hp > 0) {
    if (label) label->ShowNumber(hp);
    return;
  }
  if (label) label->Clear();
  if (!isSkillTriggered) GoOff();
  // Every hit between the lethal one and the removal counts again, as the cube is still in play.
  if (!dyingLife_.get()) dyingLife_ = scene().pool().HandleOf(gameObject());
  Invoke("DespawnCube", kRemovalDelay, [this] { DespawnCube(); });
  gf::SatIncrement(Data().destroyedNumCube);
}

// The effect itself is the game controller's, at its next physics step.
void SpecialCubeBase::GoOff() {
  GameManager& gm = GameManager::Instance();
  if (isTimeStop_) {
    gm.isTimeStopCube = true;
  } else if (isBomb_) {
    gm.isBombCube = true;
  } else {
    return;
  }
  isSkillTriggered = true;
  SoundManager::Instance().PlayCubeExplosionSound(audioClipExplosion);
  gf::Scene::Current().device().Vibrate();
  CameraController& camera = CameraController::Instance();
  if (isTimeStop_)
    camera.StartShake(kTimeStopShakeAmount, kTimeStopShakeDuration);
  else
    camera.isShake = true;
}

void SpecialCubeBase::DespawnCube() {
  // Later hits scheduled the removal again; only the first finds this life still in play, and a
  // copy already back in play for a new life is left alone.
  gf::GameObject* life = dyingLife_.get();
  if (!life) return;
  dyingLife_ = {};
  const glm::vec3 where = gameObject().position();
  if (isBomb_) BombExplode(where);
  if (isTimeStop_) TimeStopExplode(where);
  scene().pool().Despawn(gameObject());
}

void SpecialCubeBase::BombExplode(glm::vec3 position) {
  if (ps_bomb.build) scene().pool().Spawn(ps_bomb, position);
}

void SpecialCubeBase::TimeStopExplode(glm::vec3 position) {
  if (ps_timeStop.build) scene().pool().Spawn(ps_timeStop, position);
}

// ---- Hit feedback ----

void SpecialCubeBase::TriggerEffect() {
  if (SetHitFlash(gameObject(), meshRenderer, true))
    Invoke("TurnOff", kHitFlashLength, [this] { TurnOff(); });
}

void SpecialCubeBase::TurnOff() {
  SetHitFlash(gameObject(), meshRenderer, false);
}

// The hit sound goes through the sound manager, which owns the sound switch.
void SpecialCubeBase::PlaySound() {
  SoundManager::Instance().PlaySingle(audioClip);
}

gf::TextMesh* SpecialCubeBase::Label() const {
  return gameObject().GetComponentInChildren<gf::TextMesh>();
}
