#include "platform/desktop/StarField.h"

#include <algorithm>
#include <cmath>

namespace gf::desktop {

namespace {

float Fract(float x) {
  return x - std::floor(x);
}

}  // namespace

float StarHash(glm::vec3 cell) {
  glm::vec3 p(Fract(cell.x * 0.3183099f + 0.11f), Fract(cell.y * 0.3183099f + 0.17f),
              Fract(cell.z * 0.3183099f + 0.13f));
  p *= 17.0f;
  return Fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

std::vector<Star> BuildStarField() {
  // A cell is seen when its centre lies within reach of the sphere: its distance from the
  // sphere's centre is between these two. Walking the columns of cells and solving for the
  // depths in that shell visits only the cells near the sphere.
  const float inner = kStarCellsPerRadius - kStarReach, outer = kStarCellsPerRadius + kStarReach;
  const int extent = static_cast<int>(std::ceil(outer));
  std::vector<Star> stars;
  for (int x = -extent; x < extent; ++x)
    for (int y = -extent; y < extent; ++y) {
      const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      const float across = cx * cx + cy * cy;
      if (across >= outer * outer) continue;
      const float farthest = std::sqrt(outer * outer - across);
      const float nearest = across < inner * inner ? std::sqrt(inner * inner - across) : 0.0f;
      // Centres at depths of either sign between the two: z + 0.5 = side * (k + 0.5).
      const int first = std::max(0, static_cast<int>(std::floor(nearest - 0.5f)));
      const int last = static_cast<int>(std::ceil(farthest - 0.5f));
      for (int side : {1, -1})
        for (int k = first; k <= last; ++k) {
          const float depth = static_cast<float>(k) + 0.5f;
          if (depth <= nearest || depth >= farthest) continue;
          const int z = side > 0 ? k : -k - 1;
          const glm::vec3 cell(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
          const float hash = StarHash(cell);
          if (hash > kStarThreshold) stars.push_back({cell + 0.5f, hash});
        }
    }
  return stars;
}

}  // namespace gf::desktop
