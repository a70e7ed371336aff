// The physics step on the game's heaviest scene: a closed field full of balls, with a hundred
// cubes marching towards the turret and wrapping back to the far end.
//
// As in the game, a ball that comes back into the trigger behind the turret is fired again. The
// scene needs that to stay the same from step to step: balls caught between the front wall and
// the cubes closing on it gain twice the cubes' speed at each rebound, and would otherwise speed
// up without bound.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include "platform/physics/physics.h"

namespace {

using gf::BodyId;
using gf::PhysicsWorld;

constexpr float kStep = 0.02f;
constexpr float kBallRadius = 0.2f;
constexpr float kCubeHalf = 0.45f;
constexpr float kCubeSpeed = 0.5f;
constexpr int kLanes = 7;  // x = -3..3
constexpr int kRows = 22;  // one unit apart, from z = -21.5
constexpr float kFarZ = -21.5f;
constexpr float kWrapZ = 0;     // a cube past this goes back to the far end
constexpr float kFireZ = 0.7f;  // between the cubes' front line and the trigger

struct Cube {
  BodyId id;
  glm::vec3 position;
};

class FieldScene {
 public:
  FieldScene(int ballCount, int cubeCount) {
    AddWalls();
    AddCubes(cubeCount);
    AddBalls(ballCount);
    world_.IgnoreLayerCollision(8, 8);
  }

  void Step() {
    for (Cube& cube : cubes_) {
      cube.position.z += kCubeSpeed * kStep;
      if (cube.position.z > kWrapZ) {
        cube.position.z -= kRows;
        world_.Teleport(cube.id, cube.position);
      } else {
        world_.MoveTo(cube.id, cube.position);
      }
    }
    world_.Step(kStep);
    FireReturnedBalls();
  }

  const PhysicsWorld& world() const { return world_; }

 private:
  void AddWall(glm::vec3 center, glm::vec3 half) {
    world_.CreateBox({.center = center, .halfExtents = half});
  }

  void AddWalls() {
    AddWall({-3.8f, 1, -10}, {0.3f, 1, 13});
    AddWall({3.8f, 1, -10}, {0.3f, 1, 13});
    AddWall({0, 1, -22.8f}, {4.1f, 1, 0.3f});  // back
    AddWall({0, 1, 2.2f}, {4.1f, 1, 0.3f});    // front, behind the turret
    returnTrigger_ =
        world_.CreateBox({.center = {0, 1, 1.2f}, .halfExtents = {3.5f, 1, 0.1f}, .trigger = true});
  }

  glm::vec3 RandomVelocity(float minAngle, float maxAngle) {
    const float a = std::uniform_real_distribution<float>(minAngle, maxAngle)(random_);
    const float s = std::uniform_real_distribution<float>(12.f, 28.f)(random_);
    return {s * std::cos(a), 0, s * std::sin(a)};
  }

  // From the turret's line at the near end, anywhere across the lanes, towards -z.
  void FireReturnedBalls() {
    std::uniform_real_distribution<float> x(-3.2f, 3.2f);
    for (const gf::TriggerEvent& e : world_.Triggers()) {
      if (e.trigger != returnTrigger_ || e.phase != gf::TriggerPhase::Enter) continue;
      if (world_.KindOf(e.other) != gf::BodyKind::Ball) continue;
      world_.Teleport(e.other, {x(random_), 1, kFireZ});
      world_.SetVelocity(e.other, RandomVelocity(3.6f, 5.8f));
    }
  }

  void AddCubes(int count) {
    std::vector<glm::vec2> slots;
    for (int lane = 0; lane < kLanes; ++lane)
      for (int row = 0; row < kRows; ++row)
        slots.push_back({static_cast<float>(lane) - 3.f, kFarZ + static_cast<float>(row)});
    std::shuffle(slots.begin(), slots.end(), random_);
    std::uniform_real_distribution<float> height(0.5f, 1.f);
    for (int i = 0; i < count && i < static_cast<int>(slots.size()); ++i) {
      const glm::vec3 position{slots[i].x, height(random_), slots[i].y};
      const BodyId id = world_.CreateBox(
          {.center = position, .halfExtents = glm::vec3(kCubeHalf), .kinematic = true});
      cubes_.push_back({id, position});
    }
  }

  bool ClearOfCubes(glm::vec2 p) const {
    for (const Cube& cube : cubes_) {
      const glm::vec2 d = glm::abs(p - glm::vec2(cube.position.x, cube.position.z));
      if (d.x < kCubeHalf + kBallRadius + 0.01f && d.y < kCubeHalf + kBallRadius + 0.01f) {
        return false;
      }
    }
    return true;
  }

  void AddBalls(int count) {
    std::uniform_real_distribution<float> x(-3.2f, 3.2f);
    std::uniform_real_distribution<float> z(-21.f, kFireZ);
    for (int placed = 0; placed < count;) {
      const glm::vec2 p{x(random_), z(random_)};
      if (!ClearOfCubes(p)) continue;
      world_.CreateBall({.position = {p.x, 1, p.y},
                         .velocity = RandomVelocity(0, 6.2831853f),
                         .radius = kBallRadius,
                         .layer = 8});
      ++placed;
    }
  }

  PhysicsWorld world_;
  BodyId returnTrigger_;
  std::vector<Cube> cubes_;
  std::mt19937 random_{20240611};
};

void BM_PhysicsStep(benchmark::State& state) {
  FieldScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 200; ++i) scene.Step();  // past the start, into the steady state
  size_t contacts = 0;
  for (auto _ : state) {
    scene.Step();
    contacts += scene.world().Contacts().size();
  }
  state.counters["contacts/step"] =
      benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"balls", "cubes"})
    ->Args({500, 100})
    ->Args({500, 0})
    ->Args({100, 100})
    ->Args({0, 100})
    ->Args({250, 100})
    ->Unit(benchmark::kMicrosecond);

// How the step grows with the balls in flight, among the hundred cubes: balls never meet each
// other, so the work should grow in step with their number.
void BM_PhysicsStepByBalls(benchmark::State& state) {
  FieldScene scene(static_cast<int>(state.range(0)), 100);
  for (int i = 0; i < 200; ++i) scene.Step();
  for (auto _ : state) scene.Step();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PhysicsStepByBalls)
    ->ArgName("balls")
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
