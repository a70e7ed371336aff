// How the renderer draws the gathered solids. Each mesh's instances are split by what the shader
// has to do for them (their style, or the dissolve), so every draw runs a program made for just
// that and none pays for the others' work. The floor, behind every other opaque solid, is
// drawn after them: the depth test then drops its hidden pixels before they are shaded.
// Small spheres take a square facing the eye, or a coarser mesh: a ball a few pixels across gains
// nothing from hundreds of triangles, and a software renderer pays for each of them. Plain data:
// no GL here.
#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/LookTypes.h"

namespace gf::desktop {

// The meshes a draw can use: the primitives, then the coarse sphere.
inline constexpr int kCoarseSphere = kPrimCount;
inline constexpr int kSolidMeshCount = kPrimCount + 1;
// A sphere drawn smaller than this many pixels across takes the impostor (a round ball, lit or
// glowing, not in its dissolve) or the coarse mesh.
inline constexpr float kCoarseSpherePixels = 40.0f;

// The programs of the solids' shader: one for each style, one for solids in the middle of
// the dissolve, whatever their style, and one for small balls, lit or glowing, drawn as a square
// facing the eye on which the shader finds the sphere (the two that discard pixels). A ball a
// few pixels across costs a software renderer its triangles more than its pixels: two instead
// of eighty, and a rounder outline.
inline constexpr int kDissolveProgram = static_cast<int>(Style::Glow) + 1;
inline constexpr int kImpostorProgram = kDissolveProgram + 1;
inline constexpr int kSolidProgramCount = kImpostorProgram + 1;
// The mesh an impostor is drawn on.
inline constexpr int kImpostorMesh = static_cast<int>(Prim::Quad);
inline int SolidProgramFor(Style style, bool dissolving) {
  return dissolving ? kDissolveProgram : static_cast<int>(style);
}

// What the vertex shader reads per instance: the solid as gathered, and the transform of its
// normals worked out once here instead of at every vertex.
struct SolidInstanceData {
  glm::mat4 model{1};
  glm::vec4 color{1};
  glm::vec4 params{0};
  // The columns of a matrix taking local normals to world ones, a positive multiple of the
  // inverse transpose (the shader normalises); w holds the length of the model's axis.
  std::array<glm::vec4, 3> normal{};
};

// One draw: `count` instances of `mesh` from `first` in that mesh's list, with one program.
struct SolidRun {
  int mesh = 0;
  int program = 0;
  int first = 0;
  int count = 0;
};

// A gathered solid on its way into a plan: which draw it joins, by its place in the drawing order.
struct PlannedSolid {
  int group = 0;  // the drawing order of its mesh and program
  int mesh = 0;
  int program = 0;
  const SolidInstance* solid = nullptr;
};

// Kept from frame to frame, so that once its lists have grown planning allocates nothing.
struct SolidPlan {
  std::array<std::vector<SolidInstanceData>, kSolidMeshCount> instances;
  std::vector<SolidRun> runs;  // in drawing order
  // The planner's own room: the solids as gathered, then in drawing order.
  std::vector<PlannedSolid> gathered, ordered;
};

// Where the solids are seen from.
struct SolidViewpoint {
  glm::vec3 eye{0};
  glm::vec3 forward{0, 0, 1};
  float pixelsPerUnit = 1;  // how many pixels one unit spans one unit in front of the eye
};

// Plans the opaque solids: grouped by mesh and program, each group in the order gathered, the
// floor last.
void PlanOpaque(const std::array<std::vector<SolidInstance>, kPrimCount>& batches,
                const SolidViewpoint& viewpoint, SolidPlan* plan);
// Plans the translucent ones: grouped the same way, each group kept in the order gathered.
void PlanTranslucent(const std::array<std::vector<SolidInstance>, kPrimCount>& batches,
                     const SolidViewpoint& viewpoint, SolidPlan* plan);

}  // namespace gf::desktop
