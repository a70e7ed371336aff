#include "presentation/DangerWarning.h"

#include <cmath>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "stage/CubeBase.h"

namespace {
constexpr float kPulsesPerSecond = 2.0f;
constexpr float kDimmest = 0.25f, kBrightest = 0.8f, kSteady = 0.6f;
constexpr float kTau = 6.2831853f;
}  // namespace

bool DangerWarning::CubeNearTheLine() const {
  if (!cubes) return false;
  const float warnAt = startZ + share * (lineZ - startZ);
  // Only the cubes that end a game at the line: a special cube that gets there is just gone.
  for (const gf::GameObject* cube : cubes->children())
    if (cube->activeInHierarchy() && cube->position().z >= warnAt && cube->GetComponent<CubeBase>())
      return true;
  return false;
}

void DangerWarning::ShowEdges(bool on, float time) {
  const float pulse = 0.5f + 0.5f * std::sin(time * kTau * kPulsesPerSecond);
  const float alpha = steady && steady() ? kSteady : kDimmest + (kBrightest - kDimmest) * pulse;
  for (const Edge& edge : edges) {
    if (!edge.image) continue;
    edge.image->gameObject().SetActive(on);
    edge.image->color.a = alpha * edge.weight;
  }
}

void DangerWarning::Update() {
  // Only while the game runs: a held game (a panel, the pause menu) or an ended one has nothing
  // coming.
  const bool playing = !GameManager::Instance().isGameOver && clock().timeScale > 0;
  const bool danger = playing && CubeNearTheLine();
  const float dt = clock().unscaledDeltaTime;
  if (danger && !inDanger_) {
    pulseTime_ = 0;
    sinceTick_ = tickSeconds;  // the first tick at once
  }
  inDanger_ = danger;
  ShowEdges(danger, pulseTime_);
  if (!danger) return;
  pulseTime_ += dt;
  sinceTick_ += dt;
  if (sinceTick_ < tickSeconds) return;
  sinceTick_ = 0;
  if (tickSource && DataManager::Instance().gameData().isSoundOn) {
    tickSource->clip = tickClip;
    tickSource->Play();
  }
}
