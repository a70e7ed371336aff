#include "skills/LaserBase.h"

#include "platform/audio.h"
#include "platform/pool.h"
#include "platform/random.h"

void LaserBase::Awake() {
  audioSource = gameObject().GetComponent<gf::AudioSource>();
}

// The first spawn draws its lane twice, on activation and again at start; the second one holds.
void LaserBase::Start() {
  TakeLane();
}

void LaserBase::OnEnable() {
  TakeLane();
  if (audioSource) audioSource->Play();
}

void LaserBase::TakeLane() {
  xPosition = gf::Rng().Range(kLaneMin, kLaneMax + 1);
  gameObject().SetPosition({static_cast<float>(xPosition), 1, kStartZ});
}

void LaserBase::FixedUpdate() {
  gf::GameObject& beam = gameObject();
  beam.SetPosition(beam.position() - beam.forward() * kStep);
  if (beam.position().z < kEndZ) scene().pool().Despawn(beam);
}
