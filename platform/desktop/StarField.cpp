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

namespace {

constexpr int kRegionsAcrossFace = 8;

// The patch of a direction: a cell of an 8 x 8 grid on the face of the cube it points through.
int RegionOf(glm::vec3 dir) {
  const glm::vec3 a = glm::abs(dir);
  const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
  const int face = axis * 2 + (dir[axis] < 0 ? 1 : 0);
  const float u = dir[(axis + 1) % 3] / a[axis], v = dir[(axis + 2) % 3] / a[axis];
  const auto cell = [](float t) {
    return std::clamp(static_cast<int>((t + 1) * 0.5f * kRegionsAcrossFace), 0,
                      kRegionsAcrossFace - 1);
  };
  return (face * kRegionsAcrossFace + cell(u)) * kRegionsAcrossFace + cell(v);
}

}  // namespace

StarSky BuildStarSky() {
  StarSky sky;
  sky.stars = BuildStarField();
  std::stable_sort(sky.stars.begin(), sky.stars.end(), [](const Star& a, const Star& b) {
    return RegionOf(a.centre) < RegionOf(b.centre);
  });
  // A star shines a little way around its centre's direction.
  const float ownSize = kStarReach / kStarCellsPerRadius;
  for (size_t i = 0; i < sky.stars.size();) {
    const int region = RegionOf(sky.stars[i].centre);
    size_t end = i;
    glm::vec3 sum(0);
    for (; end < sky.stars.size() && RegionOf(sky.stars[end].centre) == region; ++end)
      sum += glm::normalize(sky.stars[end].centre);
    StarRegion r;
    r.axis = glm::normalize(sum);
    float widest = 1;
    for (size_t k = i; k < end; ++k)
      widest = std::min(widest, glm::dot(r.axis, glm::normalize(sky.stars[k].centre)));
    r.reach = std::acos(std::clamp(widest, -1.0f, 1.0f)) + ownSize;
    r.first = static_cast<int>(i);
    r.count = static_cast<int>(end - i);
    sky.regions.push_back(r);
    i = end;
  }
  return sky;
}

void StarsInView(const std::vector<StarRegion>& regions, glm::vec3 viewAxis, float viewReach,
                 std::vector<int>* firsts, std::vector<int>* counts) {
  firsts->clear();
  counts->clear();
  constexpr float kHalfTurn = 3.14159265f;
  for (const StarRegion& r : regions) {
    const float apart = r.reach + viewReach;
    if (apart < kHalfTurn && glm::dot(r.axis, viewAxis) < std::cos(apart)) continue;
    if (!firsts->empty() && firsts->back() + counts->back() == r.first)
      counts->back() += r.count;
    else {
      firsts->push_back(r.first);
      counts->push_back(r.count);
    }
  }
}

}  // namespace gf::desktop
