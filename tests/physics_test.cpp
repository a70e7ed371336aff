/*
 * Builds small worlds of balls, boxes, spheres and free bodies, steps them by hand and checks the
 * events, positions, velocities and query results that come out. Balls travel in the x/z plane, so
 * the helpers flatten 3D vectors to 2D and the geometry is worked out there. Expected values come
 * from outside the world under test: by replaying reflections, by measuring distances to boxes the
 * test itself placed, or by choosing a contact first and working back to the start. Contacts and
 * Triggers describe the latest Step alone, so tests that need totals gather them after each step.
 * Body ids carry a slot index, which sets the order of some results.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/log.h"

namespace gf {
namespace {

// Many start positions are chosen so that a contact falls inside one step of this length. The
// corner cases have contact times up to 0.018, so a shorter step could end before the contact they
// expect.
constexpr float kDt = 0.02f;
// A ball at y = 1 therefore spans heights 0.8 to 1.2, and the tests on low boxes and low triggers
// are built around that lower edge.
constexpr float kBallRadius = 0.2f;
// Queries take layers as bit masks, so this layer appears in them as 1u << 8.
constexpr int kBallLayer = 8;

// The result's y holds the world's z. Going back to 3D, a planar p becomes {p.x, height, p.y}, and
// a planar normal's y is compared with an event's normal.z.
glm::vec2 Planar(glm::vec3 v) {
  return {v.x, v.z};
}

// Distance in the play plane from a point to a box's footprint (0 inside it).
float PlanarDistanceToBox(glm::vec2 p, glm::vec3 center, glm::vec3 half) {
  const glm::vec2 c = Planar(center);
  const glm::vec2 h = Planar(half);
  // Clamping moves p to the nearest point of the footprint and leaves it alone when it is already
  // inside, which gives the 0. For a cube of half size 0.45 at the origin, p = (0.6, 0) clamps to
  // (0.45, 0), a distance of 0.15.
  return glm::length(p - glm::clamp(p, c - h, c + h));
}

// Mirrors v about the plane with normal n, which must have unit length or the speed changes. For v
// = (3, -4) and n = (0, 1) the dot product is -4, so the result is (3, 4).
glm::vec2 Reflect(glm::vec2 v, glm::vec2 n) {
  return v - 2 * glm::dot(v, n) * n;
}

// Matches the body on either side of the event and keeps the world's order, which the closed field
// test relies on when it replays several rebounds of one step.
std::vector<ContactEvent> ContactsOf(const PhysicsWorld& world, BodyId body) {
  std::vector<ContactEvent> found;
  for (const ContactEvent& e : world.Contacts()) {
    if (e.a == body || e.b == body) found.push_back(e);
  }
  return found;
}

// Counts within the latest step only; callers add the results up over steps to prove that
// something happened once. The two roles are not interchangeable: an event with trigger and other
// swapped is not counted.
int CountTriggers(const PhysicsWorld& world, BodyId trigger, BodyId other, TriggerPhase phase) {
  return static_cast<int>(
      std::count_if(world.Triggers().begin(), world.Triggers().end(), [&](const TriggerEvent& e) {
        return e.trigger == trigger && e.other == other && e.phase == phase;
      }));
}

BodyId AddBall(PhysicsWorld& world, glm::vec3 position, glm::vec3 velocity) {
  return world.CreateBall(
      {.position = position, .velocity = velocity, .radius = kBallRadius, .layer = kBallLayer});
}

// ---------------------------------------------------------------------------------------------
// A closed field with cubes: the ball must keep its speed, its height and the field, and every
// change of direction must be explained by exactly the contact events raised for it.

struct Solid {
  // The test's own record of a box it placed, so that the distance checks do not depend on what
  // the world reports about it.
  BodyId id;
  glm::vec3 center;
  glm::vec3 half;
};

// Run with the field's boxes static, and kinematic but standing still, as the scene glue makes
// every box it places.
class ClosedField : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The inner faces of these four walls are the bounds the test asserts: 3.8 - 0.3 = 3.5 at the
    // sides, -22.8 + 0.3 = -22.5 at the back and 2.2 - 0.3 = 1.9 at the front.
    AddSolid({-3.8f, 1, -10}, {0.3f, 1, 13});  // side walls
    AddSolid({3.8f, 1, -10}, {0.3f, 1, 13});
    AddSolid({0, 1, -22.8f}, {4.1f, 1, 0.3f});  // back
    AddSolid({0, 1, 2.2f}, {4.1f, 1, 0.3f});    // front
    const glm::vec3 cube(0.45f);
    // The heights differ, but the lowest centre, 0.5, still puts a cube's top at 0.95, above the
    // ball's bottom at 0.8. So the ball must rebound off each of these whatever its height.
    for (glm::vec3 c : {glm::vec3{-2, 0.5f, -4},
                        {1, 1, -6},
                        {2.5f, 0.7f, -9.5f},
                        {-1.2f, 1, -12},
                        {0.3f, 0.6f, -15},
                        {-2.6f, 1, -18},
                        {2, 1, -20},
                        {0, 0.5f, -2}}) {
      AddSolid(c, cube);
    }
    // An L of two cubes that touch, for a concave corner that gives two rebounds in one step.
    AddSolid({-1, 1, -8}, cube);
    // The two cubes share the corner point (-0.55, -8.45). The first one's side face and this
    // one's front face make a right angle there, open towards +x and +z.
    AddSolid({-0.1f, 1, -8.9f}, cube);
    // Below the ball: its top at 0.75, under a ball at y = 1 whose bottom is at 0.8.
    low_ = world_.CreateBox(
        {.center = {1.5f, 0.3f, -3}, .halfExtents = cube, .kinematic = GetParam()});
  }

  // Creates the box and records it together, so that FindSolid and the distance checks know it. A
  // box made directly with CreateBox counts as one the ball must not hit.
  void AddSolid(glm::vec3 center, glm::vec3 half) {
    const BodyId id =
        world_.CreateBox({.center = center, .halfExtents = half, .kinematic = GetParam()});
    solids_.push_back({id, center, half});
  }

  // Returns null for a body that AddSolid did not place, which the test treats as a failure. The
  // pointer goes into solids_, so it holds only until another solid is added.
  const Solid* FindSolid(BodyId id) const {
    for (const Solid& s : solids_) {
      if (s.id == id) return &s;
    }
    return nullptr;
  }

  PhysicsWorld world_;
  std::vector<Solid> solids_;
  // Left out of solids_ on purpose: a rebound off it then finds no solid and fails the test, and
  // the ball may pass over its footprint without tripping the distance check.
  BodyId low_;
};

// After each step the old velocity is put through the reported reflections and must arrive at the
// new one. This catches a missing event, an extra one and a wrong normal alike, without the test
// having to predict the ball's path.
TEST_P(ClosedField, FastBallKeepsSpeedHeightAndFieldAndRaisesOneEventPerRebound) {
  constexpr float kSpeed = 28;
  // The parts 0.6 and 0.8 make a unit direction, so the speed is 28: (16.8, -22.4) in the plane,
  // or 0.56 units a step, more than the ball's own width.
  const BodyId ball = AddBall(world_, {0.2f, 1, -1}, {kSpeed * 0.6f, 0, -kSpeed * 0.8f});
  int rebounds = 0;
  int turningSteps = 0;
  int stepsWithTwoRebounds = 0;
  for (int step = 0; step < 10000; ++step) {
    // Read before the step, which overwrites the velocity; the replay below starts from this
    // value.
    const glm::vec2 before = Planar(*world_.Velocity(ball));
    world_.Step(kDt);
    const glm::vec3 position = *world_.Position(ball);
    const glm::vec2 after = Planar(*world_.Velocity(ball));
    const std::vector<ContactEvent> events = ContactsOf(world_, ball);

    // Replaying the events' reflections on the old velocity must give the new one.
    glm::vec2 replayed = before;
    // The order of the events matters when their normals are neither parallel nor at right angles,
    // as can happen at rounded corners, since such reflections give different results when
    // swapped.
    for (const ContactEvent& e : events) {
      ASSERT_EQ(e.a, ball);
      ASSERT_EQ(e.kind, ContactKind::Rebound);
      const Solid* solid = FindSolid(e.b);
      ASSERT_NE(solid, nullptr) << "rebounded off the low cube or something unknown";
      // The contact point lies on the solid's surface and not at the ball's centre, so its
      // distance to the footprint is 0. This checks the point apart from the normal, which the
      // replay covers.
      EXPECT_NEAR(PlanarDistanceToBox(Planar(e.point), solid->center, solid->half), 0, 1e-3f);
      EXPECT_NEAR(glm::length(e.normal), 1, 1e-5f);
      // A flat normal keeps the ball at its height, and it means that Planar drops nothing from
      // the normal in the replay.
      EXPECT_EQ(e.normal.y, 0);
      replayed = Reflect(replayed, Planar(e.normal));
    }
    ASSERT_LT(glm::length(replayed - after), 1e-3f) << "step " << step;
    // (Two rebounds between parallel faces within one step give back the old direction.)
    if (before != after) ++turningSteps;
    ASSERT_TRUE(before == after || !events.empty()) << "turned without an event, step " << step;
    // Each step that turns the ball has at least one event, as asserted just above, so this total
    // can never end up below turningSteps.
    rebounds += static_cast<int>(events.size());
    if (events.size() >= 2) ++stepsWithTwoRebounds;

    // Compared with the starting speed and not with the previous step's, so small losses cannot
    // add up unseen over 10000 steps. The tolerance is about 0.00003 units a second.
    ASSERT_NEAR(glm::length(after), kSpeed, kSpeed * 1e-6f) << "step " << step;
    ASSERT_EQ(position.y, 1);
    ASSERT_LT(std::abs(position.x), 3.5f);
    ASSERT_GT(position.z, -22.5f);
    ASSERT_LT(position.z, 1.9f);
    // Checks against every solid after each step, whether or not an event was raised. An overlap
    // that the world missed would leave the replay above consistent and show up only here.
    for (const Solid& s : solids_) {
      ASSERT_GT(PlanarDistanceToBox(Planar(position), s.center, s.half), kBallRadius - 1e-3f)
          << "inside a solid at step " << step;
    }
  }
  // These counts guard the test itself: a ball that seldom hit anything would pass the checks in
  // the loop while proving little.
  EXPECT_GT(turningSteps, 500);
  EXPECT_GE(rebounds, turningSteps);
  EXPECT_GT(stepsWithTwoRebounds, 0) << "the field never gave two rebounds in one step";
}

// Bool() runs the fixture with false and then true. The lambda supplies the name of each run,
// which must be unique and made of characters that are valid in a test name.
INSTANTIATE_TEST_SUITE_P(Boxes, ClosedField, ::testing::Bool(), [](const auto& test) {
  return std::string(test.param ? "Kinematic" : "Static");
});

// ---------------------------------------------------------------------------------------------
// Rebounds off a box corner: against the rounded box, the normal runs from the corner to the
// ball's centre at contact. Each case is set up from the contact backwards, so the expected
// contact, reflection and end of step are known exactly.

struct CornerCase {
  const char* name;
  // The second part is the sign along z. With {1, -1}, for example, the corner is at the box's
  // larger x and smaller z.
  glm::vec2 cornerSign;   // which corner of the box
  // Angles run from +x towards +z, so sign {1, 1} owns 0 to 90 degrees, {-1, 1} owns 90 to 180,
  // {-1, -1} owns 180 to 270 and {1, -1} owns -90 to 0. Outside its quadrant the ball would meet a
  // face before the corner.
  float normalDegrees;    // direction of the contact normal, within that corner's quadrant
  float incomingDegrees;  // direction of travel
  float speed;
  // Must lie between 0 and kDt, since the test takes a single step and expects the contact within
  // it.
  float contactTime;  // within the step
};

class CornerRebound : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerRebound, MatchesTheRoundedBoxReflection) {
  const CornerCase& c = GetParam();
  PhysicsWorld world;
  const glm::vec3 boxCenter{0.5f, 1, -10};
  const glm::vec3 half{0.45f, 0.5f, 0.45f};
  const BodyId box = world.CreateBox({.center = boxCenter, .halfExtents = half});

  const float na = glm::radians(c.normalDegrees);
  const float va = glm::radians(c.incomingDegrees);
  const glm::vec2 corner = Planar(boxCenter) + c.cornerSign * Planar(half);
  const glm::vec2 normal{std::cos(na), std::sin(na)};
  const glm::vec2 velocity = c.speed * glm::vec2{std::cos(va), std::sin(va)};
  // Checks the case and not the world: with a dot product of 0 or more the ball would slide past
  // or move away, and no rebound would be due.
  ASSERT_LT(glm::dot(velocity, normal), 0) << "the case must move into the box";
  // At contact the ball's centre is one radius out from the corner along the normal. Going back
  // from there by velocity times contactTime gives the start, so the moment of contact is chosen
  // and not computed.
  const glm::vec2 contactCenter = corner + normal * kBallRadius;
  const glm::vec2 start = contactCenter - velocity * c.contactTime;
  const BodyId ball = AddBall(world, {start.x, 1, start.y}, {velocity.x, 0, velocity.y});

  world.Step(kDt);

  ASSERT_EQ(world.Contacts().size(), 1u);
  const ContactEvent& e = world.Contacts().front();
  EXPECT_EQ(e.a, ball);
  EXPECT_EQ(e.b, box);
  EXPECT_NEAR(e.point.x, corner.x, 1e-4f);
  EXPECT_NEAR(e.point.z, corner.y, 1e-4f);
  EXPECT_NEAR(e.normal.x, normal.x, 1e-4f);
  EXPECT_NEAR(e.normal.z, normal.y, 1e-4f);
  const glm::vec2 reflected = Reflect(velocity, normal);
  const glm::vec2 v = Planar(*world.Velocity(ball));
  // The tolerance grows with speed because the rounding error does: 0.0012 at a speed of 12, but
  // 0.04 at 400.
  EXPECT_NEAR(v.x, reflected.x, c.speed * 1e-4f);
  EXPECT_NEAR(v.y, reflected.y, c.speed * 1e-4f);
  // The rest of the step is travelled at the reflected velocity. A world that stopped the ball at
  // the contact until the next step would have the right velocity but fail here.
  const glm::vec2 end = contactCenter + reflected * (kDt - c.contactTime);
  const glm::vec2 p = Planar(*world.Position(ball));
  EXPECT_NEAR(p.x, end.x, 1e-3f);
  EXPECT_NEAR(p.y, end.y, 1e-3f);
}

// The angles cover a straight return (in at 225 degrees against a normal of 45), glancing hits and
// a normal only 3 degrees off a face's own. FastFromAfar covers 400 * 0.012 = 4.8 units before its
// contact and 3.2 after it, in one step.
INSTANTIATE_TEST_SUITE_P(
    Corners, CornerRebound,
    ::testing::Values(CornerCase{"HeadOnDiagonal", {1, 1}, 45, 225, 28, 0.01f},
                      CornerCase{"Grazing", {-1, 1}, 100, 350, 20, 0.005f},
                      CornerCase{"NearTheFaceEdge", {1, -1}, -3, 170, 12, 0.015f},
                      CornerCase{"SteepOnTheOtherCorner", {-1, -1}, 200, 80, 25, 0.018f},
                      CornerCase{"FastFromAfar", {1, 1}, 30, 200, 400, 0.012f}),
    [](const auto& test) { return std::string(test.param.name); });

// A face hit and a pass over a box too low to reach: the vertical extents decide.
struct HeightCase {
  const char* name;
  float boxTop;
  bool rebounds;
};

class BoxHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(BoxHeight, CountsOnlyWhenTheBoxReachesTheBallsHeight) {
  const HeightCase& c = GetParam();
  PhysicsWorld world;
  // The centre is set half a cube below the wanted top, so only boxTop varies; the footprint and
  // the ball's path are the same in each case.
  world.CreateBox({.center = {0, c.boxTop - 0.45f, -5}, .halfExtents = glm::vec3(0.45f)});
  const BodyId ball = AddBall(world, {0, 1, -3}, {0, 0, -20});
  // The ball moves 0.4 a step and would touch the front face at z = -4.55 when its centre is at
  // -4.35, in the fourth step. Twenty steps leave ample time to rebound or pass, and the sign of
  // the z velocity then tells which.
  for (int i = 0; i < 20; ++i) world.Step(kDt);
  EXPECT_EQ(world.Velocity(ball)->z > 0, c.rebounds);
}

// The middle two cases lie 0.01 on either side of the ball's bottom at 0.8.
INSTANTIATE_TEST_SUITE_P(Heights, BoxHeight,
                         ::testing::Values(HeightCase{"WellBelow", 0.5f, false},
                                           HeightCase{"JustBelowTheBall", 0.79f, false},
                                           HeightCase{"GrazingTheBottom", 0.81f, true},
                                           HeightCase{"Full", 1.5f, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Nothing tunnels: a thin wall stops a ball at any speed.
class NoTunnelling : public ::testing::TestWithParam<float> {};

// The wall is 0.02 thick. At 5000 units a second the ball moves 100 units a step, so a check of
// overlap at the end of each step would miss the wall; only a sweep along the path finds it.
TEST_P(NoTunnelling, ThinWallRebounds) {
  const float speed = GetParam();
  PhysicsWorld world;
  world.CreateBox({.center = {0, 1, -5}, .halfExtents = {2, 1, 0.01f}});
  const BodyId ball = AddBall(world, {0.3f, 1, -1}, {0, 0, -speed});
  for (int i = 0; i < 50; ++i) {
    world.Step(kDt);
    // The nearest the centre may come is -5 + 0.01 + 0.2 = -4.79. Checking each step also fails a
    // ball that goes through and is put back later.
    ASSERT_GT(world.Position(ball)->z, -5 + 0.01f + kBallRadius - 1e-3f);
  }
  EXPECT_GT(world.Velocity(ball)->z, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, NoTunnelling, ::testing::Values(12.f, 28.f, 500.f, 5000.f));

TEST(BallRebound, OffASolidSphereAlongTheLineOfCentres) {
  PhysicsWorld world;
  const BodyId sphere = world.CreateSphere({.center = {0, 1, -5}, .radius = 0.3f});
  // The direction (0.6, 0.8) has unit length, and the centres are 0.3 + 0.2 = 0.5 apart at
  // contact, which puts the ball at (0.3, -4.6). Both bodies are at y = 1, so planar distances are
  // the true ones.
  const glm::vec2 contactCenter = glm::vec2{0, -5} + glm::vec2{0.6f, 0.8f} * (0.3f + kBallRadius);
  const glm::vec2 velocity{-5, -20};
  const glm::vec2 start = contactCenter - velocity * 0.01f;
  const BodyId ball = AddBall(world, {start.x, 1, start.y}, {velocity.x, 0, velocity.y});
  world.Step(kDt);
  ASSERT_EQ(world.Contacts().size(), 1u);
  EXPECT_EQ(world.Contacts()[0].b, sphere);
  // The dot product is -3 - 16 = -19, so the ball leaves at (-5 + 22.8, -20 + 30.4) = (17.8,
  // 10.4), with its speed unchanged.
  const glm::vec2 expected = Reflect(velocity, {0.6f, 0.8f});
  EXPECT_NEAR(world.Velocity(ball)->x, expected.x, 1e-3f);
  EXPECT_NEAR(world.Velocity(ball)->z, expected.y, 1e-3f);
}

TEST(BallRebound, BallTeleportedIntoABoxIsPushedOutWithinTheStep) {
  PhysicsWorld world;
  const glm::vec3 center{0, 1, -5};
  const glm::vec3 half{0.45f, 0.5f, 0.45f};
  world.CreateBox({.center = center, .halfExtents = half});
  const BodyId ball = AddBall(world, {0, 1, -1}, {0, 0, -10});
  // The point is within the box's footprint, 0.3 from the middle against a half width of 0.45, so
  // the step begins in overlap and there is no approach to sweep. Only the position afterwards is
  // checked; the velocity is left open.
  world.Teleport(ball, {0.3f, 1, -5.1f});
  world.Step(kDt);
  EXPECT_GT(PlanarDistanceToBox(Planar(*world.Position(ball)), center, half), kBallRadius - 1e-3f);
}

// Adds a kinematic box that is never told to move. It matters to the cases below only for where it
// lies.
void AddMover(PhysicsWorld& world, glm::vec3 center) {
  world.CreateBox({.center = center, .halfExtents = glm::vec3(0.5f), .kinematic = true});
}

// Walls that stand still are kept in the broadphase from step to step; whatever changes one
// between steps must still be met where it now is, as it now is.
TEST(StandingBody, ChangedBetweenStepsIsMetAsItNowIs) {
  struct Case {
    const char* name;
    glm::vec3 center;  // where the wall stands at first
    glm::vec3 half;
    // Runs after the wall has been through one step. It gets the world as well as the wall, so a
    // case may step the world or add bodies of its own.
    void (*change)(PhysicsWorld&, BodyId);
    bool rebounds;  // off the wall, for a ball fired along x = -0.3 towards z = -5
  };
  // With a half width of 1 the wall here covers x from -0.5 to 1.5, which takes in the ball's line
  // at -0.3. At kAside it covers 3 to 5 and is well clear of it.
  constexpr glm::vec3 kInPath{0.5f, 1, -5};
  constexpr glm::vec3 kAside{4, 1, -5};
  constexpr glm::vec3 kHalf{1, 0.5f, 0.5f};
  const Case cases[] = {
      {"left alone", kInPath, kHalf, [](PhysicsWorld&, BodyId) {}, true},
      {"moved into the path", kAside, kHalf,
       [](PhysicsWorld& w, BodyId b) { w.Teleport(b, kInPath); }, true},
      {"widened into the path",
       {3, 1, -5},
       kHalf,
       [](PhysicsWorld& w, BodyId b) {
         // At first the wall covers x from 2 to 4; with a half width of 4 it covers -1 to 7 and
         // reaches the ball's line without its centre having moved.
         w.SetHalfExtents(b, {4, 0.5f, 0.5f});
       },
       true},
      {"enabled", kInPath, kHalf,
       [](PhysicsWorld& w, BodyId b) {
         // The step between the two calls lets the world run once without the wall, so enabling it
         // has to bring it back. With no step between them, the calls could cancel out unnoticed.
         w.SetEnabled(b, false);
         w.Step(kDt);
         w.SetEnabled(b, true);
       },
       true},
      {"moved away", kInPath, kHalf, [](PhysicsWorld& w, BodyId b) { w.Teleport(b, kAside); },
       false},
      {"disabled", kInPath, kHalf, [](PhysicsWorld& w, BodyId b) { w.SetEnabled(b, false); },
       false},
      {"made a trigger", kInPath, kHalf, [](PhysicsWorld& w, BodyId b) { w.SetTrigger(b, true); },
       false},
      {"destroyed", kInPath, kHalf, [](PhysicsWorld& w, BodyId b) { w.Destroy(b); }, false},
      // A moving body out beyond the walls stretches the grid under the standing wall.
      {"left alone, the grid grown past the far end", kInPath, kHalf,
       [](PhysicsWorld& w, BodyId) {
         // The walls around end at z = 2.5, z = -12.5 and x = -8 and 8. This mover and those in
         // the next two cases each lie past a different one of those ends.
         AddMover(w, {0, 1, 9});
       },
       true},
      {"left alone, the grid grown past the near end", kInPath, kHalf,
       [](PhysicsWorld& w, BodyId) {
         AddMover(w, {0, 1, -19});
       },
       true},
      {"left alone, the grid grown past a side", kInPath, kHalf,
       [](PhysicsWorld& w, BodyId) {
         AddMover(w, {-15, 1, -5});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    // Walls around, so the grid's extent stays the same whatever the wall itself does.
    world.CreateBox({.center = {0, 1, -12}, .halfExtents = {8, 0.5f, 0.5f}});
    world.CreateBox({.center = {0, 1, 2}, .halfExtents = {8, 0.5f, 0.5f}});
    const BodyId wall = world.CreateBox({.center = c.center, .halfExtents = c.half});
    // Lets the world take in the wall as it first stands. Without this step there would be nothing
    // kept from before, and each change would be tested on a fresh wall.
    world.Step(kDt);
    c.change(world, wall);
    // Added after the change, because a change may step the world itself and would move the ball.
    // It starts touching the plane of the wall's face, -4.3 - 0.2 = -4.5, and heads 0.2 units into
    // it, so one step decides the case.
    const BodyId ball = AddBall(world, {-0.3f, 1, -4.3f}, {0, 0, -10});
    world.Step(kDt);
    EXPECT_EQ(!ContactsOf(world, ball).empty(), c.rebounds);
    EXPECT_EQ(world.Velocity(ball)->z > 0, c.rebounds);
  }
}

// A ball that meets two solids at the same moment rebounds off the one made first, whichever
// of them moves: the standing and the moving ones are found in one order, in a field of few
// moving bodies and in one crowded with them.
TEST(BallRebound, OffTwoFlushFacesAtOnceTheFirstMadeIsMet) {
  // The four runs combine both orders of making with both amounts of traffic, so neither the kind
  // of box nor the way candidates are found may decide the tie.
  for (bool crowded : {false, true}) {
    for (bool standingFirst : {true, false}) {
      SCOPED_TRACE(std::string(crowded ? "crowded, " : "open, ") +
                   (standingFirst ? "standing wall made first" : "moving box made first"));
      PhysicsWorld world;
      // The standing box covers x from -1 to 0 and the moving one 0 to 1, with both front faces at
      // z = -4.5. A ball coming down x = 0 is equally near to both at each moment, so the times of
      // contact tie.
      auto standing = [&] {
        return world.CreateBox({.center = {-0.5f, 1, -5}, .halfExtents = glm::vec3(0.5f)});
      };
      auto moving = [&] {
        return world.CreateBox(
            {.center = {0.5f, 1, -5}, .halfExtents = glm::vec3(0.5f), .kinematic = true});
      };
      const BodyId first = standingFirst ? standing() : moving();
      const BodyId second = standingFirst ? moving() : standing();
      // Far walls open the field wide; the crowd fills it with moving boxes beyond the ball.
      world.CreateBox({.center = {0, 1, -20}, .halfExtents = {10, 0.5f, 0.5f}});
      world.CreateBox({.center = {0, 1, 10}, .halfExtents = {10, 0.5f, 0.5f}});
      // When crowded, lays 20 columns by 10 rows, one unit apart, over z from -18 to -9. That is
      // behind the pair at z = -5 and out of the ball's reach in the one step taken.
      for (int i = 0; crowded && i < 200; ++i) {
        const glm::vec3 at{-9.5f + static_cast<float>(i % 20), 1,
                           -18.f + static_cast<float>(i / 20)};
        world.CreateBox({.center = at, .halfExtents = glm::vec3(0.3f), .kinematic = true});
      }
      // The centre touches at z = -4.3, only 0.05 away, so the ball gets there a quarter of the
      // way through the step.
      const BodyId ball = AddBall(world, {0, 1, -4.25f}, {0, 0, -10});
      world.Step(kDt);
      const std::vector<ContactEvent> contacts = ContactsOf(world, ball);
      ASSERT_EQ(contacts.size(), 1u);
      EXPECT_EQ(contacts[0].b, first);
      EXPECT_NE(contacts[0].b, second);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// A moving cube rebounds a ball as a moving wall: v' = v - 2((v - v_box).n)n.

struct MovingWallCase {
  const char* name;
  glm::vec2 faceNormal;
  glm::vec2 boxVelocity;
  glm::vec2 ballVelocity;
  // Worked out by the formula above. For HeadOn the ball closes on the wall at -20 - 2 = -22, so
  // it leaves at -20 + 44 = 24; for CatchingASlowBall it is 1 - 5 = -4, giving 1 + 8 = 9. Speed
  // across the face is kept, as the 5 in Oblique shows.
  glm::vec2 expected;
};

class MovingCube : public ::testing::TestWithParam<MovingWallCase> {};

TEST_P(MovingCube, ReboundsByTheMovingWallFormulaAndNeverTrapsTheBall) {
  const MovingWallCase& c = GetParam();
  PhysicsWorld world;
  const glm::vec3 half{0.45f, 0.5f, 0.45f};
  glm::vec3 boxCenter{0, 1, -10};
  // The box is given positions only, never a velocity. The velocity in the formula has to come
  // from how far MoveTo takes it in a step, so this must be exactly boxVelocity * kDt.
  const glm::vec3 boxStep = glm::vec3(c.boxVelocity.x, 0, c.boxVelocity.y) * kDt;
  const BodyId box = world.CreateBox({.center = boxCenter, .halfExtents = half, .kinematic = true});

  // Contact half way through the first step, a little off the middle of the face.
  constexpr float kContact = 0.01f;
  // The face is placed where it will be at the moment of contact, after the box has moved for
  // kContact. Multiplying by the normal keeps only the facing axis of the half size plus radius.
  // For HeadOn, z = -10 + 0.02 + 0.65 = -9.33.
  const glm::vec2 faceCenter =
      Planar(boxCenter) + c.boxVelocity * kContact + c.faceNormal * (Planar(half) + kBallRadius);
  const glm::vec2 along{-c.faceNormal.y, c.faceNormal.x};
  // A shift of 0.2 stays within the face's half width of 0.45, so the ball meets the flat face and
  // not a rounded corner.
  const glm::vec2 contactCenter = faceCenter + along * 0.2f;
  const glm::vec2 start = contactCenter - c.ballVelocity * kContact;
  const BodyId ball =
      AddBall(world, {start.x, 1, start.y}, {c.ballVelocity.x, 0, c.ballVelocity.y});

  for (int step = 0; step < 100; ++step) {
    // Moved on before the step, so that MoveTo gets the end position and the distance check below
    // measures against where the box is after the step.
    boxCenter += boxStep;
    world.MoveTo(box, boxCenter);
    world.Step(kDt);
    const glm::vec2 v = Planar(*world.Velocity(ball));
    if (step == 0) {
      ASSERT_EQ(world.Contacts().size(), 1u);
      EXPECT_NEAR(world.Contacts()[0].normal.x, c.faceNormal.x, 1e-5f);
      EXPECT_NEAR(world.Contacts()[0].normal.z, c.faceNormal.y, 1e-5f);
      EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
      EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    } else {
      // In each case the ball leaves along the normal faster than the box follows (9 against 5 in
      // CatchingASlowBall), so a second contact would mean that the ball had been caught in the
      // box.
      ASSERT_TRUE(world.Contacts().empty()) << "step " << step;
      ASSERT_NEAR(glm::length(v), glm::length(c.expected), 1e-4f);
    }
    ASSERT_GT(PlanarDistanceToBox(Planar(*world.Position(ball)), boxCenter, half),
              kBallRadius - 1e-3f)
        << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, MovingCube,
    ::testing::Values(MovingWallCase{"HeadOn", {0, 1}, {0, 2}, {0, -20}, {0, 24}},
                      MovingWallCase{"CatchingASlowBall", {0, 1}, {0, 5}, {0, 1}, {0, 9}},
                      MovingWallCase{"IntoABallAtRest", {0, 1}, {0, 3}, {0, 0}, {0, 6}},
                      MovingWallCase{"Oblique", {0, 1}, {0, 1}, {5, -15}, {5, 17}},
                      MovingWallCase{"SideFaceMovingAslant", {1, 0}, {2, 0.5f}, {-10, 3}, {14, 3}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// Triggers see balls, moving boxes and free bodies come in, once, and go out, once.

class TriggerBox : public ::testing::Test {
 protected:
  // Must be declared before trigger_, whose initialiser creates a body in it; members are
  // initialised in the order they are declared.
  PhysicsWorld world_;
  // Thin across z, as the trigger behind the turret.
  BodyId trigger_ =
      world_.CreateBox({.center = {0, 1, -5}, .halfExtents = {1, 0.5f, 0.05f}, .trigger = true});

  // Steps until something happens or the budget runs out.
  void StepUntilEvent(int budget) {
    for (int i = 0; i < budget && world_.Triggers().empty(); ++i) world_.Step(kDt);
  }
};

TEST_F(TriggerBox, FastBallCrossingInOneStepEntersAndExits) {
  // The ball spans z from -4.2 to -4.6 before the step and -5.2 to -5.6 after it, while the
  // trigger spans -4.95 to -5.05. It overlaps at neither end, so only the sweep can find it. The
  // exit follows one step later, even though the ball has already passed.
  const BodyId ball = AddBall(world_, {0, 1, -4.4f}, {0, 0, -50});  // 1 unit a step
  world_.Step(kDt);
  EXPECT_EQ(CountTriggers(world_, trigger_, ball, TriggerPhase::Enter), 1);
  EXPECT_TRUE(world_.Contacts().empty()) << "a trigger never rebounds";
  world_.Step(kDt);
  EXPECT_EQ(CountTriggers(world_, trigger_, ball, TriggerPhase::Exit), 1);
  EXPECT_EQ(world_.Triggers().size(), 1u);
  world_.Step(kDt);
  EXPECT_TRUE(world_.Triggers().empty());
}

TEST_F(TriggerBox, SlowBallInsideForManyStepsEntersOnce) {
  // At 0.04 units a step the ball overlaps the trigger while its centre goes from -4.75 to -5.25,
  // some dozen steps. Enter must come on the first of them only, and not on each.
  const BodyId ball = AddBall(world_, {0, 1, -4.5f}, {0, 0, -2});
  int enters = 0;
  int exits = 0;
  for (int i = 0; i < 100; ++i) {
    world_.Step(kDt);
    enters += CountTriggers(world_, trigger_, ball, TriggerPhase::Enter);
    exits += CountTriggers(world_, trigger_, ball, TriggerPhase::Exit);
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
}

TEST_F(TriggerBox, MovingKinematicBoxEnters) {
  glm::vec3 center{0, 1, -7};
  const BodyId cube =
      world_.CreateBox({.center = center, .halfExtents = glm::vec3(0.45f), .kinematic = true});
  int steps = 0;
  // The leading face starts at -6.55 and has 1.5 units to go, about 30 steps of 0.05. The limit of
  // 200 keeps the loop from running for ever if no event comes.
  while (world_.Triggers().empty() && steps++ < 200) {
    center.z += 0.05f;
    world_.MoveTo(cube, center);
    world_.Step(kDt);
  }
  EXPECT_EQ(CountTriggers(world_, trigger_, cube, TriggerPhase::Enter), 1);
  // Compares the cube's leading face with the trigger's nearer side. The tolerance is just over
  // one step's movement, since the event can come only at a whole step.
  EXPECT_NEAR(center.z + 0.45f, -5 - 0.05f, 0.06f) << "entered at the wrong place";
}

TEST_F(TriggerBox, FallingFreeBodyEntersButOnePassingAboveDoesNot) {
  const BodyId falling = world_.CreateFreeBody({.position = {0, 3, -5}, .radius = 0.2f});
  // With gravity off it keeps its height, its bottom at 2.3 over the trigger's top at 1.5. In 60
  // steps it covers 7.2 units, from x = -3 to 4.2, so it does cross above the whole trigger.
  const BodyId above = world_.CreateFreeBody(
      {.position = {-3, 2.5f, -5}, .velocity = {6, 0, 0}, .radius = 0.2f, .useGravity = false});
  int fallingEnters = 0;
  for (int i = 0; i < 60; ++i) {
    world_.Step(kDt);
    fallingEnters += CountTriggers(world_, trigger_, falling, TriggerPhase::Enter);
    ASSERT_EQ(CountTriggers(world_, trigger_, above, TriggerPhase::Enter), 0) << "step " << i;
  }
  EXPECT_EQ(fallingEnters, 1);
  EXPECT_GT(world_.Position(above)->x, 3) << "it did pass over the trigger";
}

TEST_F(TriggerBox, BallPassingOverALowTriggerDoesNotEnter) {
  // Placed at x = 3, clear of the fixture's own trigger, which ends at x = 1. Its top is 0.05
  // below the ball's bottom, so only the height keeps the two apart.
  const BodyId low = world_.CreateBox(
      {.center = {3, 0.25f, -5}, .halfExtents = {1, 0.5f, 0.5f}, .trigger = true});  // top 0.75
  const BodyId ball = AddBall(world_, {3, 1, -3}, {0, 0, -20});
  for (int i = 0; i < 20; ++i) {
    world_.Step(kDt);
    ASSERT_EQ(CountTriggers(world_, low, ball, TriggerPhase::Enter), 0) << "step " << i;
  }
  EXPECT_LT(world_.Position(ball)->z, -6);
}

TEST_F(TriggerBox, TeleportedBallEntersOnTheNextStep) {
  // With no velocity the ball never moves through the trigger's side. The Enter after the teleport
  // must come from finding it inside.
  const BodyId ball = AddBall(world_, {0, 1, 0}, {0, 0, 0});
  world_.Step(kDt);
  ASSERT_TRUE(world_.Triggers().empty());
  world_.Teleport(ball, {0.5f, 1, -5});
  world_.Step(kDt);
  EXPECT_EQ(CountTriggers(world_, trigger_, ball, TriggerPhase::Enter), 1);
}

// Removal raises no Exit, so whoever counts Enter against Exit must deal with destroyed and
// disabled bodies separately. Enabling a body inside a trigger counts as coming in anew, with an
// Enter that no Exit came before.
TEST_F(TriggerBox, DestroyedOrDisabledBodyLeavesSilentlyAndEntersAgainWhenEnabled) {
  const BodyId ball = AddBall(world_, {0, 1, -5}, {0, 0, 0});
  const BodyId other = AddBall(world_, {0.5f, 1, -5}, {0, 0, 0});
  world_.Step(kDt);
  ASSERT_EQ(world_.Triggers().size(), 2u);
  world_.Destroy(ball);
  world_.SetEnabled(other, false);
  world_.Step(kDt);
  EXPECT_TRUE(world_.Triggers().empty());
  world_.SetEnabled(other, true);
  world_.Step(kDt);
  EXPECT_EQ(CountTriggers(world_, trigger_, other, TriggerPhase::Enter), 1);
}

TEST(TriggerSphere, OrbitingProtectorSeesABallComeIn) {
  PhysicsWorld world;
  const BodyId protector = world.CreateSphere(
      {.center = {0, 1, -5}, .radius = 0.5f, .kinematic = true, .trigger = true});
  const BodyId ball = AddBall(world, {0, 1, -3}, {0, 0, -20});
  int enters = 0;
  for (int i = 0; i < 20; ++i) {
    // The sphere moves 0.1 a step sideways while the ball comes on at 0.4. They meet in the fourth
    // step, with the ball at z = -4.6 and the sphere at x = 0.3: 0.5 apart, against radii that add
    // up to 0.7.
    world.MoveTo(protector, {0.1f * static_cast<float>(i), 1, -5});
    world.Step(kDt);
    enters += CountTriggers(world, protector, ball, TriggerPhase::Enter);
  }
  EXPECT_EQ(enters, 1);
  EXPECT_LT(world.Velocity(ball)->z, 0) << "a trigger never rebounds";
}

// ---------------------------------------------------------------------------------------------
// Kinematic boxes that come to touch report it once, to both, until they part again.

TEST(BoxTouch, TwoBoxesMovedTogetherReportEachOtherOnce) {
  PhysicsWorld world;
  const glm::vec3 half(0.45f);
  glm::vec3 left{-1, 1, -5};
  glm::vec3 right{1, 1, -5};
  const BodyId a = world.CreateBox({.center = left, .halfExtents = half, .kinematic = true});
  const BodyId b = world.CreateBox({.center = right, .halfExtents = half, .kinematic = true});
  std::vector<ContactEvent> touches;
  // Moves both boxes by the same amount towards each other, or apart when dx is negative, so the
  // gap changes by twice dx. Events are added to one list because the next step replaces the
  // world's own.
  auto stepMoving = [&](float dx) {
    left.x += dx;
    right.x -= dx;
    world.MoveTo(a, left);
    world.MoveTo(b, right);
    world.Step(kDt);
    touches.insert(touches.end(), world.Contacts().begin(), world.Contacts().end());
  };
  for (int i = 0; i < 5; ++i) stepMoving(0.02f);  // the gap closes to 0.9 between the boxes
  EXPECT_TRUE(touches.empty());
  // Closes another 1.2 on the remaining gap of 0.9, leaving the boxes 0.3 deep in each other. The
  // many steps in overlap must add nothing after the first touch.
  for (int i = 0; i < 30; ++i) stepMoving(0.02f);  // touching, then pressed together
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].kind, ContactKind::Touch);
  EXPECT_TRUE((touches[0].a == a && touches[0].b == b) || (touches[0].a == b && touches[0].b == a));
  EXPECT_NEAR(std::abs(touches[0].normal.x), 1, 1e-6f);
  // Thirty steps of 0.1 part the boxes by 3 units, which ends the touch; only then may the return
  // raise a second one.
  for (int i = 0; i < 30; ++i) stepMoving(-0.05f);  // apart
  for (int i = 0; i < 30; ++i) stepMoving(0.05f);   // and together again
  EXPECT_EQ(touches.size(), 2u);
}

TEST(BoxTouch, NearlyTouchingCountsStaticNeighboursDoNot) {
  PhysicsWorld world;
  const glm::vec3 half(0.45f);
  // The centres are 0.905 apart and the half sizes add up to 0.9, so a gap of 0.005 still counts
  // as touching. The pair is reported in the first step although nothing has moved.
  const BodyId a = world.CreateBox({.center = {0, 1, -5}, .halfExtents = half, .kinematic = true});
  const BodyId b =
      world.CreateBox({.center = {0.905f, 1, -5}, .halfExtents = half, .kinematic = true});
  world.CreateBox({.center = {0, 1, -5.9f}, .halfExtents = half});  // static, touching a
  world.Step(kDt);
  ASSERT_EQ(world.Contacts().size(), 1u);
  EXPECT_EQ(world.Contacts()[0].a, a);
  EXPECT_EQ(world.Contacts()[0].b, b);
}

// ---------------------------------------------------------------------------------------------
// Layers that ignore each other do nothing together.

TEST(Layers, IgnoredPairsNeitherReboundNorTriggerNorTouch) {
  PhysicsWorld world;
  // Set as (8, 3) but asked for below as (3, 8): the rule holds in both directions. The (5, 5)
  // rule makes a layer ignore itself, which covers the two kinematic boxes that stand flush at x =
  // 5 and 5.9.
  world.IgnoreLayerCollision(kBallLayer, 3);
  world.IgnoreLayerCollision(5, 5);
  EXPECT_FALSE(world.LayersCollide(3, kBallLayer));
  world.CreateBox({.center = {0, 1, -3}, .halfExtents = glm::vec3(0.45f), .layer = 3});
  world.CreateBox({.center = {0, 1, -5}, .halfExtents = {1, 1, 0.1f}, .trigger = true, .layer = 3});
  world.CreateBox(
      {.center = {5, 1, -5}, .halfExtents = glm::vec3(0.45f), .kinematic = true, .layer = 5});
  world.CreateBox(
      {.center = {5.9f, 1, -5}, .halfExtents = glm::vec3(0.45f), .kinematic = true, .layer = 5});
  const BodyId ball = AddBall(world, {0, 1, -1}, {0, 0, -20});
  for (int i = 0; i < 40; ++i) {
    world.Step(kDt);
    ASSERT_TRUE(world.Contacts().empty());
    ASSERT_TRUE(world.Triggers().empty());
  }
  EXPECT_LT(world.Position(ball)->z, -10) << "passed through both";

  world.IgnoreLayerCollision(kBallLayer, 3, false);
  EXPECT_TRUE(world.LayersCollide(kBallLayer, 3));
}

// ---------------------------------------------------------------------------------------------
// Queries.

struct RayCase {
  const char* name;
  glm::vec3 origin;
  // Need not have unit length: Back uses a length of 2, and the distance is still expected in
  // world units.
  glm::vec3 direction;
  glm::vec3 point;
  glm::vec3 normal;
};

class RaycastFace : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastFace, HitsThePointAndNormalOfTheFace) {
  const RayCase& c = GetParam();
  PhysicsWorld world;
  // Spans x from 0.5 to 1.5, y from 0 to 2 and z from -5.25 to -4.75. Aslant starts one unit short
  // of the left face and drifts 0.1 in z on the way, which gives its point at z = -4.9.
  const BodyId box = world.CreateBox({.center = {1, 1, -5}, .halfExtents = {0.5f, 1, 0.25f}});
  const auto hit = world.Raycast(c.origin, c.direction);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, box);
  EXPECT_NEAR(glm::length(hit->point - c.point), 0, 1e-5f);
  EXPECT_EQ(hit->normal, c.normal);
  EXPECT_NEAR(hit->distance, glm::length(c.point - c.origin), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, RaycastFace,
    ::testing::Values(
        RayCase{"Front", {1.2f, 1.5f, 0}, {0, 0, -1}, {1.2f, 1.5f, -4.75f}, {0, 0, 1}},
        RayCase{"Back", {0.8f, 0.5f, -9}, {0, 0, 2}, {0.8f, 0.5f, -5.25f}, {0, 0, -1}},
        RayCase{"Left", {-2, 1, -5.1f}, {1, 0, 0}, {0.5f, 1, -5.1f}, {-1, 0, 0}},
        RayCase{"Top", {1, 5, -5}, {0, -1, 0}, {1, 2, -5}, {0, 1, 0}},
        RayCase{"Aslant", {-0.5f, 1, -5}, {1, 0, 0.1f}, {0.5f, 1, -4.9f}, {-1, 0, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Raycast, MaskTriggersBallsDistanceAndStartingInside) {
  PhysicsWorld world;
  const BodyId near =
      world.CreateBox({.center = {0, 1, -3}, .halfExtents = glm::vec3(0.5f), .layer = 2});
  const BodyId far =
      world.CreateBox({.center = {0, 1, -8}, .halfExtents = glm::vec3(0.5f), .layer = 3});
  const BodyId trigger = world.CreateBox(
      {.center = {0, 1, -1}, .halfExtents = glm::vec3(0.2f), .trigger = true, .layer = 3});
  const BodyId ball = AddBall(world, {0, 1, -2}, {0, 0, 0});
  const glm::vec3 origin{0, 1, 0};
  const glm::vec3 forward{0, 0, -1};

  // The trigger at z = -1 lies nearer than the ball but is passed over, since a query leaves
  // triggers out unless asked to include them.
  EXPECT_EQ(world.Raycast(origin, forward)->body, ball);
  const uint32_t noBalls = ~(1u << kBallLayer);
  EXPECT_EQ(world.Raycast(origin, forward, 100, noBalls)->body, near);
  EXPECT_EQ(world.Raycast(origin, forward, 100, 1u << 3)->body, far);
  EXPECT_EQ(world.Raycast(origin, forward, 100, 1u << 3, QueryTriggers::Include)->body, trigger);
  // The far box's front face is at z = -7.5, so a reach of 6 falls short of it.
  EXPECT_FALSE(world.Raycast(origin, forward, 6, 1u << 3).has_value()) << "beyond max distance";
  EXPECT_EQ(world.Raycast({0, 1, -3}, forward, 100, noBalls)->body, far)
      << "a ray starting inside a box does not hit it";
  EXPECT_FALSE(world.Raycast(origin, {0, 0, 0}).has_value());
}

// Queries that leave the balls' layer out pass over the balls; one that takes it must still see
// a ball made, or moved to that layer, since the last step.
TEST(Raycast, SeesBallsMadeOrMovedOntoItsLayersSinceTheLastStep) {
  PhysicsWorld world;
  const BodyId box = world.CreateBox({.center = {0, 1, -8}, .halfExtents = glm::vec3(0.5f)});
  world.Step(kDt);
  const glm::vec3 origin{0, 1, 0};
  const glm::vec3 forward{0, 0, -1};
  const uint32_t layer3 = 1u << 3;
  EXPECT_EQ(world.Raycast(origin, forward, 100, layer3), std::nullopt);
  // No step is taken from here on, so a query must see a new ball or a changed layer at once.
  const BodyId ball = AddBall(world, {0, 1, -2}, {0, 0, 0});
  EXPECT_EQ(world.Raycast(origin, forward)->body, ball) << "made since the last step";
  EXPECT_EQ(world.Raycast(origin, forward, 100, layer3), std::nullopt);
  world.SetLayer(ball, 3);
  EXPECT_EQ(world.Raycast(origin, forward, 100, layer3)->body, ball) << "moved onto layer 3";
  EXPECT_EQ(world.Raycast(origin, forward, 100, 1u << kBallLayer), std::nullopt);
  EXPECT_EQ(world.Raycast(origin, forward, 100, ~layer3)->body, box);
  EXPECT_EQ(world.SphereOverlap({0, 1, -2}, 0.1f, layer3), std::vector<BodyId>{ball});
}

// Balls come and go in most steps of a game, and the world keeps its list of them as they do:
// each step must still sweep every live, enabled ball once, in slot order (which orders their
// contacts), however balls, boxes and layers changed in between.
TEST(BallComingsAndGoings, EveryLiveBallReboundsOnceAStepInSlotOrder) {
  PhysicsWorld world;
  // The wall's face is at z = -9.5, so a ball set at -9.2 has 0.1 to go before it touches. At a
  // speed of 20 it rebounds after 0.005, well within the step.
  world.CreateBox({.center = {0, 1, -10}, .halfExtents = {40, 1, 0.5f}});
  struct Ball {
    BodyId id;
    float lane;
    bool enabled = true;
  };
  std::vector<Ball> balls;
  std::vector<BodyId> boxes;
  // A fixed seed makes each run follow the same changes, so a failure at some step can be
  // repeated.
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    // The unsigned product wraps round, which the generator relies on. The low 8 bits are dropped
    // because in such a generator they repeat after short cycles. n must not be 0.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 300; ++step) {
    for (int change = 0, changes = 1 + static_cast<int>(next(3)); change < changes; ++change) {
      const uint32_t what = next(8);
      // Three of the eight values make a ball and one destroys one, so their number tends to grow.
      // With no balls left a ball is made whatever was drawn, which keeps the branches below from
      // picking out of an empty list.
      if (what <= 2 || balls.empty()) {
        const float lane = -30 + static_cast<float>(next(60));
        balls.push_back({AddBall(world, {lane, 1, -9.2f}, {0, 0, -1}), lane});
      } else if (what == 3) {
        const size_t i = next(static_cast<uint32_t>(balls.size()));
        world.Destroy(balls[i].id);
        balls.erase(balls.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (what == 4) {
        Ball& ball = balls[next(static_cast<uint32_t>(balls.size()))];
        ball.enabled = !ball.enabled;
        world.SetEnabled(ball.id, ball.enabled);
      } else if (what == 5) {
        // Gives layer 3 or 5, either of which still collides with the wall, so the expected
        // rebounds do not change.
        world.SetLayer(balls[next(static_cast<uint32_t>(balls.size()))].id, 3 + 2 * next(2));
      } else if (what == 6) {
        // Far from the balls at z = 20. These boxes matter for the slots they take and give back,
        // which puts gaps between the balls' slots.
        boxes.push_back(world.CreateBox({.center = {0, 1, 20}, .halfExtents = glm::vec3(0.5f)}));
      } else if (!boxes.empty()) {
        world.Destroy(boxes.back());
        boxes.pop_back();
      }
    }
    std::vector<BodyId> expected;
    for (const Ball& ball : balls) {
      // Puts each ball back at the same distance from the wall, so one rebound is due in every
      // step. Balls that drew the same lane start at the same place and are still expected to
      // rebound off the wall alone.
      world.Teleport(ball.id, {ball.lane, 1, -9.2f});
      world.SetVelocity(ball.id, {0, 0, -20});
      if (ball.enabled) expected.push_back(ball.id);
    }
    // The list is in order of making, which differs from slot order once a new ball takes a slot
    // that was freed earlier.
    std::sort(expected.begin(), expected.end(),
              [](BodyId a, BodyId b) { return a.index < b.index; });
    world.Step(kDt);
    std::vector<BodyId> rebounded;
    for (const ContactEvent& e : world.Contacts())
      if (e.kind == ContactKind::Rebound) rebounded.push_back(e.a);
    // Comparing the whole lists catches a ball that was missed, swept twice, swept while disabled,
    // or taken out of order.
    ASSERT_EQ(rebounded, expected) << "step " << step;
  }
}

// Which queries look at the balls follows the layers balls are on, as balls come and go.
TEST(BallComingsAndGoings, RaysSeeABallWhileAnyBallIsLeftOnItsLayer) {
  PhysicsWorld world;
  world.Step(kDt);
  const uint32_t layer5 = 1u << 5;
  auto ballOnLayer5 = [&](glm::vec3 at) {
    const BodyId id = AddBall(world, at, {0, 0, 0});
    world.SetLayer(id, 5);
    // The step lets the world settle with the ball on its new layer, so the checks below concern
    // what it keeps up to date after that.
    world.Step(kDt);
    return id;
  };
  const BodyId first = ballOnLayer5({3, 1, -2});
  const BodyId second = ballOnLayer5({0, 1, -2});
  // The first ball stands aside at x = 3 and would not be hit anyway. Removing it must not make
  // the world take layer 5 for empty of balls while the second is still on it.
  world.Destroy(first);
  EXPECT_EQ(world.Raycast({0, 1, 0}, {0, 0, -1}, 100, layer5)->body, second);
  world.SetEnabled(second, false);
  EXPECT_EQ(world.Raycast({0, 1, 0}, {0, 0, -1}, 100, layer5), std::nullopt);
  world.SetEnabled(second, true);
  EXPECT_EQ(world.Raycast({0, 1, 0}, {0, 0, -1}, 100, layer5)->body, second);
}

TEST(SphereOverlap, FindsWhatTouchesTheSphereInItsLayers) {
  PhysicsWorld world;
  const BodyId box = world.CreateBox({.center = {1, 1, 0}, .halfExtents = glm::vec3(0.5f)});
  const BodyId ball = AddBall(world, {-1, 1, 0}, {0, 0, 0});
  const BodyId free = world.CreateFreeBody(
      {.position = {0, 1, 1.1f}, .shape = FreeShape::Box, .halfExtents = glm::vec3(0.3f)});
  world.CreateBox({.center = {4, 1, 0}, .halfExtents = glm::vec3(0.5f)});  // out of reach
  world.CreateBox({.center = {0, 1, 0}, .halfExtents = glm::vec3(0.5f), .trigger = true});

  // The box begins 0.5 from the centre, and the ball and the free body each 0.8, all within 0.9.
  // The result is compared as an ordered list, here the order of making. The trigger surrounds the
  // centre and is still left out by default.
  EXPECT_EQ(world.SphereOverlap({0, 1, 0}, 0.9f), (std::vector<BodyId>{box, ball, free}));
  EXPECT_EQ(world.SphereOverlap({0, 1, 0}, 0.9f, ~(1u << kBallLayer)),
            (std::vector<BodyId>{box, free}));
  EXPECT_EQ(world.SphereOverlap({0, 1, 0}, 0.9f, kEveryLayer, QueryTriggers::Include).size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// Body ids.

TEST(BodyIds, StaleIdsDoNothingAndNeverReachTheSlotsNextBody) {
  PhysicsWorld world;
  const BodyId old = world.CreateBox({.center = {0, 1, -2}, .halfExtents = glm::vec3(0.5f)});
  ASSERT_TRUE(world.Destroy(old));
  const BodyId reused = world.CreateFreeBody({.position = {5, 5, 5}});
  EXPECT_EQ(reused.index, old.index) << "the slot is taken again";
  // The index alone cannot tell the two apart, so whole ids must be compared to know whether a
  // body is still the same one.
  EXPECT_NE(reused, old);

  EXPECT_FALSE(world.IsAlive(old));
  EXPECT_FALSE(world.Destroy(old));
  EXPECT_FALSE(world.Teleport(old, {0, 0, 0}));
  EXPECT_FALSE(world.MoveTo(old, {0, 0, 0}));
  EXPECT_FALSE(world.SetEnabled(old, false));
  EXPECT_FALSE(world.SetVelocity(old, {1, 0, 0}));
  EXPECT_FALSE(world.SetHalfExtents(old, glm::vec3(1)));
  EXPECT_FALSE(world.SetRadius(old, 1));
  EXPECT_FALSE(world.SetLayer(old, 2));
  EXPECT_FALSE(world.SetUserData(old, 7));
  EXPECT_FALSE(world.SetTrigger(old, true));
  EXPECT_FALSE(world.SetMass(old, 2));
  EXPECT_FALSE(world.AddForce(old, {1, 0, 0}));
  EXPECT_FALSE(world.AddExplosionForce(old, 10, {0, 0, 0}, 5));
  EXPECT_FALSE(world.Position(old).has_value());
  EXPECT_FALSE(world.Velocity(old).has_value());
  EXPECT_FALSE(world.KindOf(old).has_value());
  EXPECT_FALSE(world.UserData(old).has_value());
  // An id that was never given out counts as dead, so a default BodyId can stand for no body.
  EXPECT_FALSE(world.IsAlive(BodyId{}));

  EXPECT_EQ(*world.Position(reused), glm::vec3(5, 5, 5)) << "the stale calls left it alone";
  // No step has run, so gravity has not acted; a velocity other than 0 could only come from one of
  // the stale calls.
  EXPECT_EQ(*world.Velocity(reused), glm::vec3(0));
  EXPECT_EQ(world.BodyCount(), 1u);
  EXPECT_TRUE(world.SphereOverlap({0, 1, -2}, 0.5f).empty()) << "gone from queries at once";
}

TEST(BodyIds, DisabledBodiesStandStillAndAreNotHit) {
  PhysicsWorld world;
  const BodyId wall = world.CreateBox({.center = {0, 1, -3}, .halfExtents = {2, 1, 0.1f}});
  const BodyId ball = AddBall(world, {0, 1, -1}, {0, 0, -20});
  world.SetEnabled(wall, false);
  for (int i = 0; i < 20; ++i) world.Step(kDt);
  EXPECT_LT(world.Position(ball)->z, -5);
  world.SetEnabled(ball, false);
  // Taken after the ball was disabled, since the next step must leave it exactly here. The ray
  // afterwards runs through both the wall and the ball, and must hit neither.
  const glm::vec3 parked = *world.Position(ball);
  world.Step(kDt);
  EXPECT_EQ(*world.Position(ball), parked);
  EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, -1}).has_value());
}

// ---------------------------------------------------------------------------------------------
// Free bodies: explosions fall off linearly and stop at the radius.

struct ExplosionCase {
  const char* name;
  glm::vec3 center;
  float radius;
  float upwards;
  float mass;
  // The change is force * (1 - distance / radius) / mass, directed away from the centre: 10 * (1 -
  // 2 / 4) / 1 = 5 for HalfWay, and half of that at a mass of 2.
  glm::vec3 expected;  // velocity change of a body at the origin, for a force of 10
};

class Explosion : public ::testing::TestWithParam<ExplosionCase> {};

TEST_P(Explosion, ChangesVelocityByTheFalloff) {
  const ExplosionCase& c = GetParam();
  PhysicsWorld world;
  const BodyId body =
      world.CreateFreeBody({.position = {0, 0, 0}, .mass = c.mass, .useGravity = false});
  // The velocity is read straight afterwards, with no step between, so the push must take effect
  // at once, unlike AddForce, which the next test reads after a step.
  ASSERT_TRUE(world.AddExplosionForce(body, 10, c.center, c.radius, c.upwards));
  const glm::vec3 v = *world.Velocity(body);
  EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
}

// LiftedByTheModifier lowers the centre by 2 for the direction only, giving 45 degrees upwards,
// while the falloff still uses the true distance of 2: 5 * 0.7071 = 3.5355 on each axis. At the
// centre no direction exists, so the body goes up, and a radius of 0 turns the falloff off.
INSTANTIATE_TEST_SUITE_P(
    Falloff, Explosion,
    ::testing::Values(ExplosionCase{"HalfWay", {-2, 0, 0}, 4, 0, 1, {5, 0, 0}},
                      ExplosionCase{"QuarterWay", {0, 0, 1}, 4, 0, 1, {0, 0, -7.5f}},
                      ExplosionCase{"HeavierMovesLess", {-2, 0, 0}, 4, 0, 2, {2.5f, 0, 0}},
                      ExplosionCase{
                          "LiftedByTheModifier", {-2, 0, 0}, 4, 2, 1, {3.5355339f, 3.5355339f, 0}},
                      ExplosionCase{"AtTheRadius", {-4, 0, 0}, 4, 0, 1, {0, 0, 0}},
                      ExplosionCase{"Beyond", {-9, 0, 0}, 4, 0, 1, {0, 0, 0}},
                      ExplosionCase{"NoRadiusIsFullForce", {-9, 0, 0}, 0, 0, 1, {10, 0, 0}},
                      ExplosionCase{"AtTheCentreGoesUp", {0, 0, 0}, 4, 0, 1, {0, 10, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FreeBody, FallsUnderGravityAndTakesForces) {
  PhysicsWorld world;
  const BodyId body = world.CreateFreeBody({.position = {0, 10, 0}, .mass = 2});
  world.AddForce(body, {4, 0, 0});  // over one step: 4 / 2 * dt
  world.Step(kDt);
  EXPECT_NEAR(world.Velocity(body)->x, 2 * kDt, 1e-6f);
  EXPECT_NEAR(world.Velocity(body)->y, -9.81f * kDt, 1e-6f);
  // The position moves by the velocity after gravity has been added, so the body drops 9.81 * 0.02
  // * 0.02 in the very first step. With the old velocity it would still be at 10.
  EXPECT_NEAR(world.Position(body)->y, 10 - 9.81f * kDt * kDt, 1e-5f);
  world.Step(kDt);
  EXPECT_NEAR(world.Velocity(body)->x, 2 * kDt, 1e-6f) << "a force lasts one step";
  EXPECT_FALSE(world.AddForce(AddBall(world, {0, 1, 0}, {1, 0, 0}), {1, 0, 0}))
      << "balls take no forces";
}

// ---------------------------------------------------------------------------------------------
// Bad input: a warning, and nothing broken.

TEST(BadInput, IsRefusedOrReplacedWithAWarning) {
  Log::SetEchoEnabled(false);
  Log::SetCapture(true);
  // Throws away lines captured before this test, which would upset the count at the end.
  Log::TakeCaptured();
  PhysicsWorld world;
  // The ball is made in spite of both bad values: the radius is replaced by a positive one and the
  // layer by 0, with a warning for each.
  const BodyId ball = world.CreateBall({.position = {0, 1, 0}, .radius = -1, .layer = 40});
  EXPECT_GT(*world.Radius(ball), 0);
  EXPECT_EQ(*world.Layer(ball), 0);
  EXPECT_FALSE(world.Teleport(ball, {NAN, 0, 0}));
  EXPECT_FALSE(world.SetLayer(ball, -1));
  EXPECT_EQ(*world.Position(ball), glm::vec3(0, 1, 0));
  world.Step(-1);
  world.Step(NAN);
  world.IgnoreLayerCollision(3, 99);
  EXPECT_TRUE(world.LayersCollide(3, 31));
  const std::vector<LogLine> lines = Log::TakeCaptured();
  // The log's settings are shared by the whole process, so they are put back for the tests that
  // run after this one.
  Log::SetCapture(false);
  Log::SetEchoEnabled(true);
  // Two from CreateBall, one each from Teleport and SetLayer, two from the bad steps and one from
  // IgnoreLayerCollision.
  EXPECT_EQ(lines.size(), 7u);
  for (const LogLine& line : lines) EXPECT_EQ(line.level, LogLevel::Warning) << line.text;
}

}  // namespace
}  // namespace gf
