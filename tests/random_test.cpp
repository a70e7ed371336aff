/*
 * Holds the generator to exact outputs recorded for fixed seeds, and to bounds and proportions
 * measured over many draws. The tests seed their own generators, so a failure repeats identically
 * on the next run and the tolerances only have to suit those seeds. Int ranges leave out their
 * upper end, while float ranges may return it and accept their ends in either order.
 */
#include "platform/random.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

namespace {

// Recorded once from this generator. A change here means every seeded run plays differently.
TEST(Random, SeedGivesTheRecordedSequence) {
  gf::Random random(42);
  const std::vector<uint32_t> raw = {3270867926u, 1795671209u, 1924641435u, 1143034755u};
  for (uint32_t expected : raw) EXPECT_EQ(random.NextU32(), expected);

  // Seeding again discards the draws above, so this list is checked from the start of its
  // sequence, whatever ran before.
  random.Seed(42);
  for (int expected : {76, 41, 44, 26, 95, 40, 79, 83}) EXPECT_EQ(random.Range(0, 100), expected);

  random.Seed(7);
  for (float expected : {0.296501666f, 0.978191972f, 0.409905523f, 0.887363434f})
    EXPECT_EQ(random.Value(), expected);

  random.Seed(7);
  // Two points in a row also pin how much of the sequence the first one uses up.
  EXPECT_EQ(random.InsideUnitCircle(), glm::vec2(0.774726868f, -0.180188954f));
  EXPECT_EQ(random.InsideUnitCircle(), glm::vec2(0.0958901644f, -0.707007408f));
}

TEST(Random, ReseedingRestartsAndSeedsDiffer) {
  gf::Random a(123), b(124);
  std::vector<uint32_t> first;
  for (int i = 0; i < 16; ++i) first.push_back(a.NextU32());
  a.Seed(123);
  int sameAsOtherSeed = 0;
  for (uint32_t value : first) {
    EXPECT_EQ(a.NextU32(), value);
    // Unrelated 32-bit streams agree at a given position once in 2^32, so one chance match in 16
    // is tolerated and two are not.
    sameAsOtherSeed += b.NextU32() == value;
  }
  EXPECT_LT(sameAsOtherSeed, 2);
}

TEST(Random, IntRangeStaysInsideAndReachesBothEnds) {
  struct Case {
    int min, max;
  };
  // The upper end is exclusive: {10, 11} can only give 10, and the last case stops at INT_MAX - 1.
  const Case cases[] = {{0, 6}, {-3, 3}, {10, 11}, {INT_MIN, INT_MIN + 4}, {INT_MAX - 4, INT_MAX}};
  gf::Random random(1);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int value = random.Range(c.min, c.max);
      ASSERT_GE(value, c.min) << c.min << ".." << c.max;
      ASSERT_LT(value, c.max) << c.min << ".." << c.max;
      seen.insert(value);
    }
    // With every value inside the range, as many distinct values as the span means none was
    // missed.
    EXPECT_EQ(static_cast<int64_t>(seen.size()), int64_t{c.max} - c.min) << c.min << ".." << c.max;
  }
}

TEST(Random, IntRangeCoversTheWholeIntSpanAndEmptyRangesGiveMin) {
  gf::Random random(5);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    const int value = random.Range(INT_MIN, INT_MAX);
    EXPECT_LT(value, INT_MAX);
    (value < 0 ? negative : positive) = true;
  }
  EXPECT_TRUE(negative && positive);

  // An empty or reversed int range gives min; it does not swap its ends as the float one does.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, -2), 5);
}

TEST(Random, IntRangeIsNotBiased) {
  // With a span of 3 * 2^30, 32 random bits cannot map evenly: a plain modulo doubles the odds of
  // the lowest third, a multiply without rejection those of every third value. Both show here.
  gf::Random random(99);
  const int min = INT_MIN, max = 1 << 30;
  // The span, 3221225472, does not fit an int, hence the widening. A plain modulo would put 0.625
  // of the draws below half, and a bare multiply would make 0.5 of them multiples of three.
  const int64_t half = (int64_t{max} - min) / 2;
  int belowHalf = 0, multiplesOfThree = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) {
    const int64_t offset = int64_t{random.Range(min, max)} - min;
    belowHalf += offset < half;
    multiplesOfThree += offset % 3 == 0;
  }
  EXPECT_NEAR(belowHalf / static_cast<double>(draws), 0.5, 0.02);
  EXPECT_NEAR(multiplesOfThree / static_cast<double>(draws), 1.0 / 3, 0.02);
}

TEST(Random, FloatRangeIsClosedInEitherOrder) {
  gf::Random random(3);
  // Both start beyond the opposite end of the range, so the first draw replaces them.
  float low = 10, high = -10;
  for (int i = 0; i < 5000; ++i) {
    const float value = random.Range(-2.5f, 4.0f);
    ASSERT_GE(value, -2.5f);
    ASSERT_LE(value, 4.0f);
    low = std::min(low, value);
    high = std::max(high, value);
    const float reversed = random.Range(1.0f, -1.0f);
    ASSERT_GE(reversed, -1.0f);
    ASSERT_LE(reversed, 1.0f);
    const float unit = random.Value();
    ASSERT_GE(unit, 0.0f);
    ASSERT_LE(unit, 1.0f);
  }
  EXPECT_LT(low, -2.4f);
  EXPECT_GT(high, 3.9f);
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, InsideUnitCircleFillsTheDiscEvenly) {
  gf::Random random(11);
  const int draws = 20000;
  int innerHalfRadius = 0, negativeX = 0;
  for (int i = 0; i < draws; ++i) {
    const glm::vec2 p = random.InsideUnitCircle();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    innerHalfRadius += glm::length(p) < 0.5f;
    negativeX += p.x < 0;
  }
  // Uniform in area: a quarter fall within half the radius (a uniform radius would give half).
  EXPECT_NEAR(innerHalfRadius / static_cast<double>(draws), 0.25, 0.015);
  EXPECT_NEAR(negativeX / static_cast<double>(draws), 0.5, 0.02);
}

}  // namespace
