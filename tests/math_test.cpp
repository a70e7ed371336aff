/*
 * Checks the gf vector, quaternion and scalar helpers against results worked by hand. Vectors are
 * compared in Near by distance and rotations in SameRotation regardless of the quaternion's sign;
 * both return a gtest result that prints the values on failure. Angles are in degrees, except in
 * the vector form of RotateTowards, which takes radians. The numbers rest on one convention: y is
 * up, and a yaw of +90 takes forward (z) to right (x). The tests share nothing but constants, so
 * they can run in any order.
 */
#include "platform/math.h"

#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using glm::quat;
using glm::vec3;

const vec3 kRight(1, 0, 0), kUp(0, 1, 0), kForward(0, 0, 1);
constexpr float kPi = 3.14159265f;

std::string Show(vec3 v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

::testing::AssertionResult Near(vec3 actual, vec3 expected, float tolerance = 1e-4f) {
  // One distance covers all three components. A NaN makes the comparison false, so it ends in the
  // failure below and cannot pass by accident.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Show(actual) << " is not " << Show(expected);
}

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(quat a, quat b) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations, so
  // this bound lets through a difference of about half a degree. The absolute value makes q and -q
  // equal.
  if (std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1 - 1e-5f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotations differ: forward goes to " << Show(a * kForward) << " and "
         << Show(b * kForward) << ", up to " << Show(a * kUp) << " and " << Show(b * kUp);
}

// Direction and length are interpolated apart. Halfway from length 2 on x to length 4 on z gives
// length 3 at 45 degrees, about (2.12, 0, 2.12), while the chord's midpoint (1, 0, 2) has a length
// of only 2.24.
TEST(VectorSlerp, TurnsTheDirectionAndLerpsTheLength) {
  struct Case {
    vec3 a, b;
    float t;
    vec3 expected;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {kRight, kForward, 0.5f, {h, 0, h}},
      {2.0f * kRight, 4.0f * kForward, 0.5f, 3.0f * vec3(h, 0, h)},  // not the chord's midpoint
      {kRight, kUp, 1.0f / 3, {std::cos(kPi / 6), std::sin(kPi / 6), 0}},
      {kRight, 3.0f * kRight, 0.5f, 2.0f * kRight},  // parallel
      {vec3(0), 2.0f * kRight, 0.5f, kRight},        // a zero end: straight lerp
      {kRight, kForward, -1.0f, kRight},             // t is clamped
      {kRight, kForward, 2.0f, kForward},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Near(gf::Slerp(c.a, c.b, c.t), c.expected)) << Show(c.a) << " to " << Show(c.b);
}

TEST(VectorSlerp, OppositeVectorsTurnAboutUpAtFullLength) {
  // Opposite vectors have no cross product to give a turning axis, so one must be chosen. Turning
  // about up leads from forward through a horizontal side direction, and the length halfway
  // between 1 and 2 is 1.5.
  const vec3 half = gf::Slerp(kForward, -2.0f * kForward, 0.5f);
  EXPECT_NEAR(glm::length(half), 1.5f, 1e-4f);
  EXPECT_NEAR(half.y, 0.0f, 1e-4f) << Show(half);  // stays horizontal
  EXPECT_NEAR(glm::dot(half, kForward), 0.0f, 1e-4f) << Show(half);
  // Straight up and down have no horizontal turn; any perpendicular will do, but no NaN.
  const vec3 vertical = gf::Slerp(kUp, -kUp, 0.5f);
  // The length is the only thing fixed here. A NaN fails EXPECT_NEAR, so this also catches a
  // division by a zero axis.
  EXPECT_NEAR(glm::length(vertical), 1.0f, 1e-4f) << Show(vertical);
}

TEST(Euler, AppliesZThenXThenY) {
  // The first three checks turn about one axis at a time to pin down the signs; only the last one,
  // with two angles, depends on the order.
  EXPECT_TRUE(Near(gf::FromEuler({0, 90, 0}) * kForward, kRight));
  EXPECT_TRUE(Near(gf::FromEuler({90, 0, 0}) * kForward, -kUp));  // positive x pitches down
  EXPECT_TRUE(Near(gf::FromEuler({0, 0, 90}) * kRight, kUp));
  // z first takes up to left, then y takes left to forward; the other order would give left.
  EXPECT_TRUE(Near(gf::FromEuler({0, 90, 90}) * kUp, kForward));
}

TEST(Euler, RoundTripReportsAnglesIn0To360) {
  struct Case {
    vec3 in, reported;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{10, 370, -5}, {10, 10, 355}},
      {{89.5f, 20, 30}, {89.5f, 20, 30}},  // near the pole z still comes back
      {{0, 180, 0}, {0, 180, 0}},
      {{-0.001f, 0, 0}, {359.999f, 0, 0}},
  };
  for (const Case& c : cases) {
    const vec3 reported = gf::ToEuler(gf::FromEuler(c.in));
    // The angles themselves are compared, not just the rotation, so these inputs stay off the
    // poles, with a pitch within 90 degrees either way. That makes the reported triple unique: -30
    // must come back as 330.
    EXPECT_TRUE(Near(reported, c.reported, 2e-3f)) << "from " << Show(c.in);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(reported[i], 0.0f);
      // The range is half open: a full turn has to read as 0, not 360.
      EXPECT_LT(reported[i], 360.0f);
    }
  }
}

// Here the angles may differ from the input as long as the rotation is the same. A pitch of 120
// with yaw 10 and roll 20 is also pitch 60, yaw 190, roll 200, so comparing the triples would be
// wrong.
TEST(Euler, PolesAndFlippedPitchGiveTheSameRotation) {
  const vec3 inputs[] = {{90, 30, 40}, {-90, 30, 40}, {120, 10, 20}, {200, -50, 75}, {45, 0, 180}};
  for (const vec3& in : inputs) {
    const quat q = gf::FromEuler(in);
    const vec3 reported = gf::ToEuler(q);
    EXPECT_TRUE(SameRotation(gf::FromEuler(reported), q)) << Show(in) << " -> " << Show(reported);
    // Pitch is reported from 0 to 90 or from 270 up, with a little room for rounding at the poles.
    EXPECT_TRUE(reported.x <= 90.001f || reported.x >= 269.999f) << Show(reported);
  }
  // At pitch 90, yaw and roll turn about the same vertical line in opposite senses. Only their
  // difference counts: 30 - 40 can be reported as yaw 350 with roll 0.
  EXPECT_NEAR(gf::ToEuler(gf::FromEuler({90, 30, 40})).z, 0.0f, 1e-3f);  // folded into y
}

TEST(RotateAround, TurnsAboutAnAxisThroughThePivot) {
  // The offset from the pivot is (1, 0, 0); a turn of +90 about up takes it to (0, 0, -1), which
  // is then added back to the pivot.
  EXPECT_TRUE(Near(gf::RotateAround({3, 1, 2}, {2, 1, 2}, kUp, 90), {2, 1, 1}));
  EXPECT_TRUE(
      Near(gf::RotateAround({3, 1, 2}, {2, 1, 2}, {0, 5, 0}, 90), {2, 1, 1}));  // any length
  EXPECT_TRUE(Near(gf::RotateAround({0, 0, 5}, {0, 0, 0}, kUp, -90), {-5, 0, 0}));
  EXPECT_TRUE(Near(gf::RotateAround({4, 7, 1}, {1, 1, 1}, {1, 2, 3}, 360), {4, 7, 1}));
  EXPECT_TRUE(Near(gf::RotateAround({0, 3, 0}, {0, 0, 0}, kUp, 77), {0, 3, 0}));      // on the axis
  // A zero axis cannot be normalised, so the point has to come back unmoved, not as NaN.
  EXPECT_TRUE(Near(gf::RotateAround({1, 2, 3}, {0, 0, 0}, vec3(0), 45), {1, 2, 3}));  // no axis
}

TEST(Angles, SignFollowsTheAxisAndSmallAnglesStayAccurate) {
  EXPECT_NEAR(gf::SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
  EXPECT_NEAR(gf::SignedAngle(kForward, kRight, -kUp), -90.0f, 1e-4f);
  EXPECT_NEAR(gf::SignedAngle(kForward, -kRight, kUp), -90.0f, 1e-4f);
  EXPECT_NEAR(gf::SignedAngle(kForward, vec3(1, 0, -1), kUp), 135.0f, 1e-3f);
  // At exactly half a turn either sign is right, so only the size is checked.
  EXPECT_NEAR(std::abs(gf::SignedAngle(kForward, -kForward, kUp)), 180.0f, 1e-3f);
  // The cosine of so small an angle rounds to 1 in a float, so an arccosine alone would give 0
  // instead of about 0.0057 degrees.
  EXPECT_NEAR(gf::Angle(kRight, vec3(1, 1e-4f, 0)), 1e-4f * 180 / kPi, 1e-7f);
  EXPECT_EQ(gf::Angle(vec3(0), kRight), 0.0f);
}

TEST(VectorRotateTowards, LimitsTheTurnAndTheLengthChange) {
  struct Case {
    vec3 current, target;
    float maxRadians, maxMagnitude;
    vec3 expected;
  };
  const float h = std::sqrt(0.5f);
  // The two limits work separately: 45 degrees and 0.5 of length take forward to length 1.5
  // halfway towards right. With a length limit of 0 the vector only turns.
  const Case cases[] = {
      {kForward, 2.0f * kRight, kPi / 4, 0.5f, 1.5f * vec3(h, 0, h)},
      {kForward, 2.0f * kRight, 10, 10, 2.0f * kRight},  // no overshoot
      {kForward, kRight, -kPi / 4, 0, vec3(-h, 0, h)},   // negative turns away
      {kForward, kRight, -10, 0, -kRight},               // but no further than opposite
      {kForward, 3.0f * kForward, 1, 0.5f, 1.5f * kForward},
      {vec3(0), 2.0f * kRight, 1, 0.5f, 0.5f * kRight},  // zero: moves straight
  };
  for (const Case& c : cases)
    EXPECT_TRUE(
        Near(gf::RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude), c.expected))
        << Show(c.current) << " to " << Show(c.target);
}

TEST(Rotations, LookRotationPointsZAlongForward) {
  const quat look = gf::LookRotation(vec3(3, 0, 0));
  EXPECT_TRUE(Near(look * kForward, kRight));
  EXPECT_TRUE(Near(look * kUp, kUp));
  // This forward is not perpendicular to up, so both cannot be kept: z follows forward exactly and
  // up only as nearly as it can.
  const quat tilted = gf::LookRotation(vec3(0, 1, 1), kUp);
  EXPECT_TRUE(Near(tilted * kForward, glm::normalize(vec3(0, 1, 1))));
  EXPECT_GT((tilted * kUp).y, 0.0f);
  // Straight up has no "up" to keep: the shortest turn, which reads as a pitch of 270.
  EXPECT_TRUE(Near(gf::LookRotation(kUp) * kForward, kUp));
  EXPECT_TRUE(Near(gf::ToEuler(gf::LookRotation(kUp)), {270, 0, 0}, 1e-3f));
  // A zero direction gives the identity; glm's quaternion constructor takes w first.
  EXPECT_TRUE(SameRotation(gf::LookRotation(vec3(0)), quat(1, 0, 0, 0)));
}

TEST(Rotations, SlerpTakesTheShortWay) {
  const quat a = gf::AngleAxis(0, kUp);
  // The negated sign makes the dot product with a negative. Without flipping one end, the path
  // would run 270 degrees the other way and be at -135 halfway, not 45.
  const quat b = -gf::AngleAxis(90, kUp);  // the same rotation, other sign
  EXPECT_TRUE(SameRotation(gf::Slerp(a, b, 0.5f), gf::AngleAxis(45, kUp)));
  EXPECT_TRUE(SameRotation(gf::Slerp(gf::AngleAxis(-170, kUp), gf::AngleAxis(170, kUp), 0.5f),
                           gf::AngleAxis(180, kUp)));
  EXPECT_TRUE(SameRotation(gf::Slerp(a, b, 3), b));  // clamped
}

TEST(Rotations, RotateTowardsStopsAtTheLimitOrTheTarget) {
  const quat from = gf::FromEuler({0, 10, 0});
  const quat to = gf::FromEuler({0, 100, 0});
  EXPECT_NEAR(gf::Angle(from, to), 90.0f, 1e-3f);
  EXPECT_TRUE(SameRotation(gf::RotateTowards(from, to, 30), gf::FromEuler({0, 40, 0})));
  EXPECT_TRUE(SameRotation(gf::RotateTowards(from, to, 500), to));
  // Such a small angle also needs more than the arccosine of a dot product, which rounds to 1 in a
  // float.
  EXPECT_NEAR(gf::Angle(gf::AngleAxis(0.01f, kRight), quat(1, 0, 0, 0)), 0.01f, 1e-4f);
}

TEST(Scalars, MoveTowardsNeverOvershootsAndZeroStaysZero) {
  EXPECT_EQ(gf::MoveTowards(1.0f, 1.5f, 2.0f), 1.5f);
  EXPECT_EQ(gf::MoveTowards(1.0f, -5.0f, 2.0f), -1.0f);
  // The target is 5 away, so a step of 2.5 covers half of each component.
  EXPECT_TRUE(Near(gf::MoveTowards(vec3(0), {3, 4, 0}, 2.5f), {1.5f, 2, 0}));
  EXPECT_TRUE(Near(gf::MoveTowards(vec3(0), {3, 4, 0}, 9), {3, 4, 0}));
  // Lengths this close to zero give exactly zero, not a direction made of rounding noise.
  EXPECT_EQ(gf::Normalized(vec3(1e-7f)), vec3(0));
  EXPECT_TRUE(Near(gf::Reflect({1, -1, 0}, kUp), {1, 1, 0}));
  EXPECT_EQ(gf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
}

}  // namespace
