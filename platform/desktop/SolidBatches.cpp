#include "platform/desktop/SolidBatches.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gf::desktop {

namespace {

constexpr float kDissolving = 0.001f;  // the shader draws the dissolve above this

// The floor last or not, then the mesh, then the program.
constexpr int kGroupCount = 2 * kSolidMeshCount * kSolidProgramCount;

// The cofactor matrix is the inverse transpose times the determinant: the same directions
// without a division, so a solid squashed flat still has its normals.
SolidInstanceData Prepared(const SolidInstance& s) {
  const glm::vec3 a(s.model[0]), b(s.model[1]), c(s.model[2]);
  const float sign = glm::dot(a, glm::cross(b, c)) < 0 ? -1.0f : 1.0f;
  SolidInstanceData d;
  d.model = s.model;
  d.color = s.color;
  d.params = s.params;
  d.normal[0] = glm::vec4(glm::cross(b, c) * sign, glm::length(a));
  d.normal[1] = glm::vec4(glm::cross(c, a) * sign, glm::length(b));
  d.normal[2] = glm::vec4(glm::cross(a, b) * sign, glm::length(c));
  return d;
}

Style StyleOf(const SolidInstance& s) {
  const int style = static_cast<int>(s.params.w + 0.5f);
  return static_cast<Style>(std::clamp(style, 0, static_cast<int>(Style::Glow)));
}

float DepthOf(const SolidInstance& s, const SolidViewpoint& at) {
  const float depth = glm::dot(glm::vec3(s.model[3]) - at.eye, at.forward);
  return std::isfinite(depth) ? depth : std::numeric_limits<float>::infinity();
}

// How one solid is drawn.
struct Draw {
  int mesh = 0;
  int program = 0;
};

// A sphere scaled alike along its three axes: its outline is a circle from anywhere.
bool Round(const glm::vec3& axes) {
  const float most = std::max({axes.x, axes.y, axes.z}), least = std::min({axes.x, axes.y, axes.z});
  return least > 0 && most - least <= most * 1e-3f;
}

Draw DrawOf(int prim, const SolidInstance& s, float depth, const SolidViewpoint& at) {
  const Style style = StyleOf(s);
  const bool dissolving = s.params.y > kDissolving;
  const Draw plain{prim, SolidProgramFor(style, dissolving)};
  if (prim != static_cast<int>(Prim::Sphere) || depth <= 0) return plain;
  const glm::vec3 axes(glm::length(glm::vec3(s.model[0])), glm::length(glm::vec3(s.model[1])),
                       glm::length(glm::vec3(s.model[2])));
  const float across = std::max({axes.x, axes.y, axes.z});
  if (across * at.pixelsPerUnit / depth >= kCoarseSpherePixels) return plain;
  const bool impostor = !dissolving && Round(axes) && (style == Style::Lit || style == Style::Glow);
  return impostor ? Draw{kImpostorMesh, kImpostorProgram} : Draw{kCoarseSphere, plain.program};
}

void Plan(const std::array<std::vector<SolidInstance>, kPrimCount>& batches,
          const SolidViewpoint& at, bool floorLast, SolidPlan* plan) {
  for (auto& list : plan->instances) list.clear();
  plan->runs.clear();
  std::vector<PlannedSolid>& entries = plan->gathered;
  entries.clear();
  for (int prim = 0; prim < kPrimCount; ++prim)
    for (const SolidInstance& s : batches[prim]) {
      const Draw draw = DrawOf(prim, s, DepthOf(s, at), at);
      const bool last = floorLast && StyleOf(s) == Style::Floor;
      const int group =
          ((last ? 1 : 0) * kSolidMeshCount + draw.mesh) * kSolidProgramCount + draw.program;
      entries.push_back({group, draw.mesh, draw.program, &s});
    }
  // Sorted by group keeping the order within each (coplanar faces, two cubes side by side or a
  // cube's face and its mark, keep deciding which shows by the order the scene gave them): by
  // counting, as there are few groups, and without the buffer a stable sort would take.
  std::array<int, kGroupCount + 1> starts{};
  for (const PlannedSolid& e : entries) ++starts[e.group + 1];
  for (int group = 0; group < kGroupCount; ++group) starts[group + 1] += starts[group];
  plan->ordered.resize(entries.size());
  for (const PlannedSolid& e : entries) plan->ordered[starts[e.group]++] = e;
  for (const PlannedSolid& e : plan->ordered) {
    auto& list = plan->instances[e.mesh];
    if (plan->runs.empty() || plan->runs.back().mesh != e.mesh ||
        plan->runs.back().program != e.program)
      plan->runs.push_back({e.mesh, e.program, static_cast<int>(list.size()), 0});
    list.push_back(Prepared(*e.solid));
    ++plan->runs.back().count;
  }
}

}  // namespace

void PlanOpaque(const std::array<std::vector<SolidInstance>, kPrimCount>& batches,
                const SolidViewpoint& viewpoint, SolidPlan* plan) {
  Plan(batches, viewpoint, true, plan);
}

void PlanTranslucent(const std::array<std::vector<SolidInstance>, kPrimCount>& batches,
                     const SolidViewpoint& viewpoint, SolidPlan* plan) {
  Plan(batches, viewpoint, false, plan);
}

}  // namespace gf::desktop
