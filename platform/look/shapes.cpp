/*
 * Generates triangle meshes for the primitives from formulas, and puts together the parts that
 * larger shapes are made of. Each generator fills its own MeshBuilder, adding vertices first
 * because triangles refer to them by the index Add returned, then hands the finished mesh out with
 * Take. Winding is settled in one place from the vertex normals, so a generator must supply
 * outward normals but may list corners in either direction. Nothing is cached: each BuildMesh call
 * builds a new mesh.
 */
#include "platform/look/shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/math.h"

namespace gf::look {

namespace {

constexpr float kPi = 3.14159265358979f;

class MeshBuilder {
 public:
  // The normal may have any length but zero, which cannot be normalized. Equal positions are not
  // merged, so faces that need their own normals simply add their corners again.
  uint32_t Add(glm::vec3 position, glm::vec3 normal) {
    mesh_.vertices.push_back({position, glm::normalize(normal)});
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
  }
  // Keeps every triangle wound the same way relative to its surface, whatever order the
  // generator walked its grid in; the renderer culls on that winding.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_.vertices;
    const glm::vec3 edgeCross =
        glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // The sum of the corner normals stands for the outward side, so flat and smoothly shaded faces
    // pass the same test. A negative dot product means the corners run the wrong way, and swapping
    // two of them reverses the winding.
    const glm::vec3 outward = v[a].normal + v[b].normal + v[c].normal;
    if (glm::dot(edgeCross, outward) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  // Corners must follow the outline, either way round, because the quad is split along the a-c
  // diagonal.
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  glm::vec3 Position(uint32_t i) const { return mesh_.vertices[i].position; }
  MeshData Take() { return std::move(mesh_); }

 private:
  MeshData mesh_;
};

MeshData Cube() {
  MeshBuilder b;
  const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // u must not be parallel to n, or the cross product below would be zero and the face would
    // collapse. For n = +x, u is +y and v is +z, which makes the first corner (0.5, -0.5, -0.5).
    const glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 v = glm::cross(n, u);
    const glm::vec3 c = n * 0.5f;
    const uint32_t i0 = b.Add(c - 0.5f * u - 0.5f * v, n);
    const uint32_t i1 = b.Add(c + 0.5f * u - 0.5f * v, n);
    const uint32_t i2 = b.Add(c + 0.5f * u + 0.5f * v, n);
    const uint32_t i3 = b.Add(c - 0.5f * u + 0.5f * v, n);
    b.QuadFace(i0, i1, i2, i3);
  }
  return b.Take();
}

MeshData Sphere() {
  MeshBuilder b;
  constexpr int kRings = 16, kSegments = 24;
  for (int r = 0; r <= kRings; ++r) {
    const float phi = kPi * static_cast<float>(r) / kRings;
    // The last column repeats the first one's position, so a row holds 25 vertices and the next
    // row starts kSegments + 1 further on.
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 2 * kPi * static_cast<float>(s) / kSegments;
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                        std::sin(phi) * std::sin(theta));
      b.Add(n * 0.5f, n);
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const uint32_t a = r * (kSegments + 1) + s, c = a + kSegments + 1;
      // At the poles a whole row sits on one point, so one triangle of each cell there would have
      // no area and is left out. That leaves 2 * 16 * 24 - 48 = 720 triangles.
      if (r > 0) b.Triangle(a, a + 1, c);
      if (r < kRings - 1) b.Triangle(a + 1, c + 1, c);
    }
  return b.Take();
}

// An icosahedron with each face cut in four, pushed out onto the sphere: its triangles are all
// about the same size, so it keeps a round outline with fewer of them than rings and segments,
// which crowd at the poles.
MeshData Icosphere() {
  MeshBuilder b;
  const float t = (1 + std::sqrt(5.0f)) / 2;
  const glm::vec3 corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                 {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                 {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (const glm::vec3& c : corners) b.Add(glm::normalize(c) * 0.5f, c);
  const uint32_t faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                 {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                 {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                 {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
  // Neighbouring faces walk their shared edge in opposite directions. Ordering the pair gives both
  // the same key, so the edge gets one middle vertex: 12 corners plus 30 edges make 42 vertices.
  auto middle = [&](uint32_t i, uint32_t j) {
    const auto key = std::minmax(i, j);
    if (auto found = middles.find(key); found != middles.end()) return found->second;
    const glm::vec3 dir = b.Position(i) + b.Position(j);
    return middles[key] = b.Add(glm::normalize(dir) * 0.5f, dir);
  };
  for (const auto& f : faces) {
    const uint32_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
    b.Triangle(f[0], ab, ca);
    b.Triangle(f[1], bc, ab);
    b.Triangle(f[2], ca, bc);
    b.Triangle(ab, bc, ca);
  }
  return b.Take();
}

// A ring of side faces between two heights, with optional caps; the cone narrows to a tip.
MeshData Lathe(float bottomRadius, float topRadius, float halfHeight, bool caps) {
  MeshBuilder b;
  constexpr int kSegments = 24;
  // Tilts the side normals to stand square to the slanted side. For the cone this is 0.5 / 1 =
  // 0.5: the side runs along (-0.5, 1) in radius and height, and its dot product with (1, 0.5) is
  // 0. A cylinder gets 0. halfHeight must not be zero.
  const float slope = (bottomRadius - topRadius) / (2 * halfHeight);
  for (int s = 0; s < kSegments; ++s) {
    const float t0 = 2 * kPi * static_cast<float>(s) / kSegments;
    const float t1 = 2 * kPi * static_cast<float>(s + 1) / kSegments;
    const glm::vec3 d0(std::cos(t0), 0, std::sin(t0)), d1(std::cos(t1), 0, std::sin(t1));
    const glm::vec3 n0 = d0 + glm::vec3(0, slope, 0), n1 = d1 + glm::vec3(0, slope, 0);
    const uint32_t a = b.Add(d0 * bottomRadius - glm::vec3(0, halfHeight, 0), n0);
    const uint32_t c = b.Add(d1 * bottomRadius - glm::vec3(0, halfHeight, 0), n1);
    const uint32_t e = b.Add(d1 * topRadius + glm::vec3(0, halfHeight, 0), n1);
    const uint32_t f = b.Add(d0 * topRadius + glm::vec3(0, halfHeight, 0), n0);
    b.Triangle(a, c, e);
    // With a top radius of 0, e and f are the same point, so this triangle would be empty.
    if (topRadius > 0) b.Triangle(a, e, f);
    if (!caps) continue;
    const glm::vec3 down(0, -1, 0), up(0, 1, 0);
    // Caps add their own vertices, since the rim needs a vertical normal here and a sideways one
    // on the wall.
    b.Triangle(b.Add({0, -halfHeight, 0}, down), b.Add(d0 * bottomRadius - up * halfHeight, down),
               b.Add(d1 * bottomRadius - up * halfHeight, down));
    if (topRadius > 0)
      b.Triangle(b.Add({0, halfHeight, 0}, up), b.Add(d0 * topRadius + up * halfHeight, up),
                 b.Add(d1 * topRadius + up * halfHeight, up));
  }
  return b.Take();
}

MeshData Quad() {
  MeshBuilder b;
  const glm::vec3 n(0, 0, -1);
  b.QuadFace(b.Add({-0.5f, -0.5f, 0}, n), b.Add({0.5f, -0.5f, 0}, n), b.Add({0.5f, 0.5f, 0}, n),
             b.Add({-0.5f, 0.5f, 0}, n));
  return b.Take();
}

MeshData Torus() {
  MeshBuilder b;
  constexpr int kAround = 32, kTube = 10;
  constexpr float kRing = 0.5f, kThickness = 0.08f;
  for (int i = 0; i <= kAround; ++i) {
    const float u = 2 * kPi * static_cast<float>(i) / kAround;
    const glm::vec3 dir(std::cos(u), 0, std::sin(u));
    for (int j = 0; j <= kTube; ++j) {
      const float v = 2 * kPi * static_cast<float>(j) / kTube;
      // The normal points from the centre of the tube outwards, so the outer edge lies at 0.5 +
      // 0.08 = 0.58 from the middle. Both loops repeat their first position at the end, as the
      // sphere does.
      const glm::vec3 n = dir * std::cos(v) + glm::vec3(0, std::sin(v), 0);
      b.Add(dir * kRing + n * kThickness, n);
    }
  }
  for (int i = 0; i < kAround; ++i)
    for (int j = 0; j < kTube; ++j) {
      const uint32_t a = i * (kTube + 1) + j, c = a + kTube + 1;
      b.QuadFace(a, c, c + 1, a + 1);
    }
  return b.Take();
}

}  // namespace

// Applied right to left: scale along the part's own axes, then turn, then move. With position (0,
// 1, 0), a 90 degree turn about y and scale (2, 1, 1), the point (0.5, 0, 0) becomes (1, 0, 0),
// then (0, 0, -1), then (0, 1, -1).
glm::mat4 Place(glm::vec3 position, glm::vec3 euler, glm::vec3 scale) {
  return glm::translate(glm::mat4(1), position) * glm::mat4_cast(FromEuler(euler)) *
         glm::scale(glm::mat4(1), scale);
}

ShapePart Part(Prim prim, glm::mat4 local, glm::vec4 color, Style style, float emissive) {
  ShapePart p;
  p.prim = prim;
  p.local = local;
  p.color = color;
  p.style = style;
  p.emissive = emissive;
  return p;
}

// Works on a copy, so it can wrap a Part call directly.
ShapePart Tinted(ShapePart p) {
  p.tinted = true;
  return p;
}

MeshData BuildMesh(Prim prim) {
  switch (prim) {
    case Prim::Cube:
      return Cube();
    case Prim::Sphere:
      return Sphere();
    case Prim::Cylinder:
      return Lathe(0.5f, 0.5f, 1.0f, true);
    case Prim::Quad:
      return Quad();
    case Prim::Cone:
      return Lathe(0.5f, 0.0f, 0.5f, true);
    case Prim::Torus:
      return Torus();
  }
  // Reached only by a value outside the enumerators, which gets a cube.
  return Cube();
}

MeshData BuildCoarseSphere() {
  return Icosphere();
}

}  // namespace gf::look
