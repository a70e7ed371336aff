#include "skills/GuidedMissileBase.h"

#include "game/GameManager.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/pool.h"
#include "stage/CubeBase.h"

namespace {
constexpr glm::vec3 kLeftLaunch{-0.75f, 1, -1};
constexpr glm::vec3 kRightLaunch{0.75f, 1, -1};

bool IsTarget(const gf::GameObject& o) {
  if (!o.activeInHierarchy() || (o.tag != "Cube" && o.tag != "KingMobCube")) return false;
  const CubeBase* cube = o.GetComponent<CubeBase>();
  return cube && cube->hp >= 1;
}
}  // namespace

void GuidedMissileBase::Awake() {
  rb = gameObject().GetComponent<gf::Rigidbody>();
  audioSource = gameObject().GetComponent<gf::AudioSource>();
}

void GuidedMissileBase::OnEnable() {
  CubeContainer = scene().FindWithTag("CubeContainer");
  if (index == 1) direction = kLeftLaunch;
  if (index == 2) direction = kRightLaunch;
  speed = kStartSpeed;
  launchSpeed = kLaunchSpeed;
  flightSeconds_ = 0;
  StartTask(GuidedMisslieLaunch());
  if (audioSource && GameManager::Instance().isMissileSound) audioSource->Play();
}

void GuidedMissileBase::OnDisable() {
  gf::Log::Info("유도탄 없어짐");
}

// The body is a trigger the game steers: it flies by the velocity set here.
void GuidedMissileBase::FixedUpdate() {
  if (rb) gameObject().SetPosition(gameObject().position() + rb->velocity * gf::Clock::kFixedStep);
}

gf::Task GuidedMissileBase::GuidedMisslieLaunch() {
  for (float timer = 0; timer < kLaunchSeconds; timer += clock().deltaTime) {
    LookAlong(direction);
    if (rb) rb->velocity = gameObject().forward() * launchSpeed;
    co_await gf::NextFrame{};
  }
  ChooseTarget();
  // A target that has died waits in its pool and still exists: the missile flies to where it
  // was, and follows it into its next life.
  while (gf::GameObject* aim = target.get()) {
    if (flightSeconds_ > maxFlightSeconds) break;
    if (speed <= kTopSpeed) speed += kSpeedGain;
    const glm::vec3 forward = gameObject().forward();
    if (rb) rb->velocity = forward * speed;
    const float turn = speed * clock().deltaTime;
    LookAlong(gf::RotateTowards(forward, aim->position() - gameObject().position(), turn, 0));
    flightSeconds_ += clock().deltaTime;
    co_await gf::NextFrame{};
  }
  EndFlight();
  co_await gf::NextFrame{};
}

// The last qualifying cube in child order wins; with none, the old target stays.
void GuidedMissileBase::ChooseTarget() {
  if (!CubeContainer) return;
  for (gf::GameObject* child : CubeContainer->children())
    if (IsTarget(*child)) target = child->ref();
}

void GuidedMissileBase::LookAlong(glm::vec3 heading) {
  if (glm::length(heading) > gf::kZeroLength) gameObject().SetRotation(gf::LookRotation(heading));
}

void GuidedMissileBase::EndFlight() {
  const glm::vec3 where = gameObject().position();
  if (ps.build) scene().pool().Spawn(ps, where);
  scene().pool().Despawn(gameObject());
}
