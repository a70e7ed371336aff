/*
 * Writes 1 or 0 to a switch property on the material of a cube's first mesh renderer; both setters
 * go through one helper, which fills the caller's renderer pointer once and reuses it on later
 * calls.
 */
#include "stage/HitFlash.h"

#include "look/MaterialProperties.h"
#include "platform/render.h"
#include "stage/CubeBase.h"

namespace {

bool SetOnRenderer(gf::GameObject& cube, gf::MeshRenderer*& renderer, const char* property,
                   bool on) {
  if (!renderer) renderer = cube.GetComponentInChildren<gf::MeshRenderer>();
  if (!renderer) return false;
  renderer->OwnMaterial().SetFloat(property, on ? 1.0f : 0.0f);
  return true;
}

}  // namespace

bool SetHitFlash(gf::GameObject& cube, gf::MeshRenderer*& renderer, bool on) {
  return SetOnRenderer(cube, renderer, MaterialProperties::kHitFlash, on);
}

bool SetLossMark(gf::GameObject& cube, gf::MeshRenderer*& renderer, bool on) {
  return SetOnRenderer(cube, renderer, MaterialProperties::kLossMark, on);
}
