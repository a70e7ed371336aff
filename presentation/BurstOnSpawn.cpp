/*
 * Ties the burst to OnEnable; an object without a ParticleEffect plays nothing.
 */
#include "presentation/BurstOnSpawn.h"

#include "platform/render.h"

void BurstOnSpawn::OnEnable() {
  if (auto* burst = gameObject().GetComponent<gf::ParticleEffect>()) burst->Play();
}
