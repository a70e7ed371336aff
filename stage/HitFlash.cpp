#include "stage/HitFlash.h"

#include "look/MaterialProperties.h"
#include "platform/render.h"
#include "stage/CubeBase.h"

bool SetHitFlash(gf::GameObject& cube, gf::MeshRenderer*& renderer, bool on) {
  if (!renderer) renderer = cube.GetComponentInChildren<gf::MeshRenderer>();
  if (!renderer) return false;
  renderer->OwnMaterial().SetFloat(MaterialProperties::kHitFlash, on ? 1.0f : 0.0f);
  return true;
}
