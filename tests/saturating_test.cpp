/*
 * Checks integer arithmetic that clamps at kIntMin or kIntMax instead of overflowing, with a table
 * of computed and expected values followed by a counter raised in place.
 */
#include "platform/saturating.h"

#include <gtest/gtest.h>

namespace {

using gf::kIntMax;
using gf::kIntMin;

TEST(Saturating, ResultsStopAtTheEndTheyRunInto) {
  struct Case {
    int got;
    int expected;
  };
  // SatSum and SatProduct clamp after each step from the left: kIntMax + 5 stays at kIntMax and
  // -10 then gives kIntMax - 10, whereas clamping the exact total would give kIntMax - 5.
  const Case cases[] = {
      {gf::SatAdd(kIntMax, 1), kIntMax},
      {gf::SatAdd(kIntMin, -1), kIntMin},
      {gf::SatAdd(kIntMax, kIntMin), -1},
      {gf::SatAdd(2, 3), 5},
      {gf::SatSub(kIntMin, 1), kIntMin},
      {gf::SatSub(0, kIntMin), kIntMax},
      {gf::SatSub(kIntMax, -1), kIntMax},
      {gf::SatSub(-5, 2), -7},
      {gf::SatMul(kIntMax, 10), kIntMax},
      {gf::SatMul(kIntMax, -10), kIntMin},
      {gf::SatMul(kIntMin, -1), kIntMax},
      {gf::SatMul(kIntMin, 0), 0},
      {gf::SatMul(-3, 7), -21},
      {gf::SatSum(kIntMax, 5, -10), kIntMax - 10},
      {gf::SatProduct(kIntMax, 2, -1), -kIntMax},
      {gf::SatProduct(3, 4, 5), 60},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << i;

  int counter = kIntMax - 1;
  gf::SatIncrement(counter);
  gf::SatIncrement(counter);
  EXPECT_EQ(counter, kIntMax);
}

}  // namespace
