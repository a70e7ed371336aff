// How the gathered solids are split into draws: every solid drawn once, by its style's program,
// in the order gathered within a draw, the floor after the rest; small spheres coarse; normals
// carried per instance.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/desktop/SolidBatches.h"

namespace {

using gf::desktop::kCoarseSphere;
using gf::desktop::kDissolveProgram;
using gf::desktop::kPrimCount;
using gf::desktop::Prim;
using gf::desktop::SolidInstance;
using gf::desktop::SolidPlan;
using gf::desktop::SolidRun;
using gf::desktop::SolidViewpoint;
using gf::desktop::Style;
using Batches = std::array<std::vector<SolidInstance>, kPrimCount>;

// Looking down -z from the origin; a unit 1,000 pixels across one unit away.
const SolidViewpoint kView{{0, 0, 0}, {0, 0, -1}, 1000};

// A solid told apart by `id` (its red), standing `depth` in front of the eye.
SolidInstance Solid(int id, Style style, float depth = 10, float size = 1, float dissolve = 0) {
  SolidInstance s;
  s.model = glm::scale(glm::translate(glm::mat4(1), {0, 0, -depth}), glm::vec3(size));
  s.color = {static_cast<float>(id), 0, 0, 1};
  s.params = {0, dissolve, 0, static_cast<float>(style)};
  return s;
}

struct Drawn {
  int mesh, program, id;
};

// The plan's solids in the order they are drawn.
std::vector<Drawn> DrawOrder(const SolidPlan& plan) {
  std::vector<Drawn> order;
  for (const SolidRun& run : plan.runs)
    for (int i = run.first; i < run.first + run.count; ++i)
      order.push_back(
          {run.mesh, run.program, static_cast<int>(plan.instances[run.mesh][i].color.r)});
  return order;
}

TEST(SolidBatches, EverySolidIsDrawnOnceByItsStylesProgramInOrderAndTheFloorLast) {
  Batches batches;
  auto& cubes = batches[static_cast<int>(Prim::Cube)];
  cubes = {Solid(1, Style::Block),
           Solid(2, Style::Floor),
           Solid(3, Style::Lit),
           Solid(4, Style::Block),
           Solid(5, Style::Block, 10, 1, 0.4f),
           Solid(6, Style::Glow),
           Solid(7, Style::Block)};
  batches[static_cast<int>(Prim::Cylinder)] = {Solid(8, Style::Lit)};
  SolidPlan plan;
  gf::desktop::PlanOpaque(batches, kView, &plan);
  const std::vector<Drawn> order = DrawOrder(plan);
  ASSERT_EQ(order.size(), 8u);
  std::map<int, Drawn> byId;
  for (const Drawn& d : order) EXPECT_TRUE(byId.emplace(d.id, d).second) << "drawn twice: " << d.id;
  const std::map<int, int> programOf = {{1, static_cast<int>(Style::Block)},
                                        {2, static_cast<int>(Style::Floor)},
                                        {3, static_cast<int>(Style::Lit)},
                                        {4, static_cast<int>(Style::Block)},
                                        {5, kDissolveProgram},
                                        {6, static_cast<int>(Style::Glow)},
                                        {7, static_cast<int>(Style::Block)},
                                        {8, static_cast<int>(Style::Lit)}};
  for (const auto& [id, program] : programOf) EXPECT_EQ(byId[id].program, program) << id;
  EXPECT_EQ(byId[8].mesh, static_cast<int>(Prim::Cylinder));
  EXPECT_EQ(order.back().id, 2) << "the floor goes after every other opaque solid";
  // Side by side, coplanar faces show the later one: cubes of one kind keep the scene's order.
  std::vector<int> blocks;
  for (const Drawn& d : order)
    if (d.program == static_cast<int>(Style::Block)) blocks.push_back(d.id);
  EXPECT_EQ(blocks, (std::vector<int>{1, 4, 7}));
  // A run draws with one program: as many runs as kinds of draw, not as solids.
  EXPECT_EQ(plan.runs.size(), 6u);

  // Translucent solids keep their order within a draw too, and nothing is moved to the end.
  gf::desktop::PlanTranslucent(batches, kView, &plan);
  const std::vector<Drawn> translucent = DrawOrder(plan);
  ASSERT_EQ(translucent.size(), 8u);
  EXPECT_EQ(translucent.back().id, 8);
  // Planning again starts afresh.
  gf::desktop::PlanOpaque(Batches{}, kView, &plan);
  EXPECT_TRUE(plan.runs.empty());
  for (const auto& list : plan.instances) EXPECT_TRUE(list.empty());
}

// A small round ball, lit or glowing, is a square facing the eye with a program of its own;
// any other small sphere (squashed, in its dissolve, of another style) takes the coarse mesh.
TEST(SolidBatches, SpheresFewPixelsAcrossTakeTheImpostorOrTheCoarseMesh) {
  const int sphere = static_cast<int>(Prim::Sphere);
  enum DrawnAs { Full, Coarse, Impostor };
  struct Case {
    float depth, size;
    Style style;
    float dissolve;
    glm::vec3 squash;
    DrawnAs drawn;
  } cases[] = {
      {100, 0.5f, Style::Lit, 0, glm::vec3(1), Impostor},  // 5 pixels across
      {20, 0.5f, Style::Glow, 0, glm::vec3(1), Impostor},  // 25
      {20, 0.5f, Style::Lit, 0.5f, glm::vec3(1), Coarse},  // in its dissolve
      {20, 0.5f, Style::Block, 0, glm::vec3(1), Coarse},   // bevelled: no sphere shading
      {20, 0.5f, Style::Lit, 0, {1, 0.5f, 1}, Coarse},     // squashed: no round outline
      {10, 1.0f, Style::Lit, 0, glm::vec3(1), Full},       // 100
      {1000, 50.0f, Style::Lit, 0, glm::vec3(1), Full},    // far off but large
      {-5, 0.1f, Style::Lit, 0, glm::vec3(1), Full},       // behind the eye: no size to judge by
  };
  for (const Case& c : cases) {
    Batches batches;
    SolidInstance s = Solid(1, c.style, c.depth, c.size, c.dissolve);
    s.model = glm::scale(s.model, c.squash);
    batches[sphere] = {s};
    SolidPlan plan;
    gf::desktop::PlanOpaque(batches, kView, &plan);
    ASSERT_EQ(plan.runs.size(), 1u);
    const SolidRun& run = plan.runs[0];
    const int mesh = c.drawn == Impostor ? gf::desktop::kImpostorMesh
                     : c.drawn == Coarse ? kCoarseSphere
                                         : sphere;
    EXPECT_EQ(run.mesh, mesh) << c.size << " at " << c.depth;
    EXPECT_EQ(run.program == gf::desktop::kImpostorProgram, c.drawn == Impostor)
        << c.size << " at " << c.depth;
    EXPECT_EQ(plan.instances[run.mesh].size(), 1u);
  }
  // A cube is never swapped for a sphere, however small.
  Batches batches;
  batches[static_cast<int>(Prim::Cube)] = {Solid(1, Style::Block, 100, 0.1f)};
  SolidPlan plan;
  gf::desktop::PlanOpaque(batches, kView, &plan);
  EXPECT_EQ(plan.runs[0].mesh, static_cast<int>(Prim::Cube));
}

// The renderer culls by winding: a triangle wound inwards would leave a hole in the ball.
TEST(SolidBatches, TheCoarseSphereIsRoundClosedAndWoundOutwards) {
  const gf::desktop::MeshData mesh = gf::desktop::BuildCoarseSphere();
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  EXPECT_LE(mesh.indices.size() / 3, 100u) << "coarse means few triangles";
  for (const gf::desktop::Vertex& v : mesh.vertices) {
    EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
    EXPECT_GT(glm::dot(glm::normalize(v.position), v.normal), 0.9999f);
  }
  std::map<std::pair<uint32_t, uint32_t>, int> edges;  // each edge once each way when closed
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const glm::vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position,
                    pc = mesh.vertices[c].position;
    EXPECT_GT(glm::dot(glm::cross(pb - pa, pc - pa), pa + pb + pc), 0) << "triangle " << i / 3;
    for (auto e : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++edges[e];
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "an open edge";
  }
}

TEST(SolidBatches, NormalsTurnWithTheSolidAndSurviveASquashedOne) {
  auto planned = [](const glm::mat4& model) {
    Batches batches;
    SolidInstance s = Solid(1, Style::Lit);
    s.model = model;
    batches[static_cast<int>(Prim::Cube)] = {s};
    SolidPlan plan;
    gf::desktop::PlanOpaque(batches, kView, &plan);
    return plan.instances[static_cast<int>(Prim::Cube)].at(0);
  };
  const glm::mat4 turned = glm::scale(glm::rotate(glm::translate(glm::mat4(1), {1, 2, -9}), 0.7f,
                                                  glm::normalize(glm::vec3(1, 2, 3))),
                                      {2, 0.5f, -3});  // stretched, squeezed and mirrored
  const auto d = planned(turned);
  const glm::mat3 normals(glm::vec3(d.normal[0]), glm::vec3(d.normal[1]), glm::vec3(d.normal[2]));
  const glm::mat3 expected = glm::transpose(glm::inverse(glm::mat3(turned)));
  for (const glm::vec3 n : {glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0.6f, 0, 0.8f)}) {
    const glm::vec3 got = glm::normalize(normals * n), want = glm::normalize(expected * n);
    EXPECT_GT(glm::dot(got, want), 0.9999f) << n.x << "," << n.y << "," << n.z;
  }
  EXPECT_NEAR(d.normal[0].w, 2, 1e-5f);
  EXPECT_NEAR(d.normal[1].w, 0.5f, 1e-5f);
  EXPECT_NEAR(d.normal[2].w, 3, 1e-5f);

  // Squashed flat, a panel still faces up.
  const auto flat = planned(glm::scale(glm::mat4(1), {4, 0, 2}));
  const glm::vec3 up =
      glm::mat3(glm::vec3(flat.normal[0]), glm::vec3(flat.normal[1]), glm::vec3(flat.normal[2])) *
      glm::vec3(0, 1, 0);
  ASSERT_TRUE(std::isfinite(up.x) && std::isfinite(up.y) && std::isfinite(up.z));
  EXPECT_GT(glm::normalize(up).y, 0.9999f);
}

}  // namespace
