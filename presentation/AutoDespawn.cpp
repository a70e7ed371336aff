#include "presentation/AutoDespawn.h"

namespace {
// A despawn scheduled for one life of a pooled object must not end a later life of it, so each
// one checks that the object has not been despawned and spawned again meanwhile.
void DespawnIfStill(gf::Scene& scene, const gf::PoolHandle& spawn) {
  if (gf::GameObject* o = spawn.get()) scene.pool().Despawn(*o);
}
}  // namespace

void AutoDespawn::OnEnable() {
  const gf::PoolHandle spawn = scene().pool().HandleOf(gameObject());
  Invoke("CallDespawn", 1.0f, [this, spawn] { DespawnIfStill(scene(), spawn); });
}
void AutoDespawn::CallDespawn() {
  DespawnIfStill(scene(), scene().pool().HandleOf(gameObject()));
}

void DestroySelf::OnEnable() {
  const gf::PoolHandle spawn = scene().pool().HandleOf(gameObject());
  Invoke("Despawn", 0.5f, [this, spawn] { DespawnIfStill(scene(), spawn); });
}
void DestroySelf::Despawn() {
  DespawnIfStill(scene(), scene().pool().HandleOf(gameObject()));
}
