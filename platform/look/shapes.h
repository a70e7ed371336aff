// The meshes every front end draws, built in code, and the shapes put together from them. Plain
// data: no GL here, so the shapes can be checked without a window, and any front end builds the
// same meshes from them.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace gf::look {

// The primitive meshes. Sizes follow the common engine primitives the scene is written for:
// cube 1 unit, sphere 1 across, cylinder 1 across and 2 tall, quad 1x1 facing -z; the cone is
// 1 across and 1 tall with its tip up, the torus lies flat with a ring radius of 0.5.
enum class Prim : int { Cube, Sphere, Cylinder, Quad, Cone, Torus };
inline constexpr int kPrimCount = 6;

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles whose edge cross product points outwards
};

MeshData BuildMesh(Prim prim);
// A sphere of 80 triangles, for spheres drawn a few pixels across.
MeshData BuildCoarseSphere();

// How the lit shader treats a surface.
enum class Style : int {
  Lit = 0,    // plain lit surface
  Block = 1,  // a play cube: bevelled, with a bright rim along its edges
  Floor = 2,  // the play field: lanes and a grid
  Glow = 3,   // unlit, shines in its own colour
};

// One piece of a named shape, placed in the owner's local space.
struct ShapePart {
  Prim prim = Prim::Cube;
  glm::mat4 local{1};
  glm::vec4 color{1};
  bool tinted = false;  // multiplied by the owner's colour instead of standing alone
  float emissive = 0;
  Style style = Style::Lit;
};

using Shape = std::vector<ShapePart>;

// A part placement from position, Euler angles in degrees (the engine's z, x, y order) and scale.
glm::mat4 Place(glm::vec3 position, glm::vec3 euler, glm::vec3 scale);

// A piece of a shape; `Tinted` makes it take the owner's colour.
ShapePart Part(Prim prim, glm::mat4 local, glm::vec4 color, Style style = Style::Lit,
               float emissive = 0);
ShapePart Tinted(ShapePart p);

}  // namespace gf::look
