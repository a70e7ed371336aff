/*
 * Maps layer names to numbers and builds raycast masks from them.
 */
#include "shooting/Layers.h"

#include "platform/colliders.h"

namespace Layers {

int NameToLayer(std::string_view name) {
  if (name == "Default") return 0;
  if (name == "Ball") return 8;
  if (name == "Laser") return 9;
  return -1;
}

uint32_t LayerMaskExcept(std::initializer_list<std::string_view> names) {
  uint32_t mask = gf::kAllLayers;
  // Unknown names give -1 and are skipped, since a negative shift is undefined; "Ball" clears bit
  // 8.
  for (std::string_view n : names)
    if (const int layer = NameToLayer(n); layer >= 0) mask &= ~(1u << layer);
  return mask;
}

}  // namespace Layers
