#include "platform/random.h"

#include <algorithm>

namespace gf {

namespace {
// The PCG reference generator's multiplier and default stream.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
// Value() uses 24 random bits: exactly what a float mantissa holds, so every step is exact.
constexpr uint32_t kValueSteps = (1u << 24) - 1;
}  // namespace

void Random::Seed(uint64_t seed) {
  state_ = 0;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Random::NextU32() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Lemire's multiply-and-reject: unbiased, and a division only on the rare slow path.
  const auto span = static_cast<uint32_t>(int64_t{maxExclusive} - int64_t{minInclusive});
  uint64_t product = uint64_t{NextU32()} * span;
  auto low = static_cast<uint32_t>(product);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = uint64_t{NextU32()} * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(int64_t{minInclusive} + static_cast<int64_t>(product >> 32));
}

float Random::Range(float min, float max) {
  // In double the product is exact, so the result is the same whether or not the compiler fuses
  // the multiply and add (it does on some machines).
  const double span = double{max} - double{min};
  const auto value = static_cast<float>(double{min} + span * double{Value()});
  // Rounding in the sum could step just past an end of the closed range.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

float Random::Value() {
  return static_cast<float>(static_cast<double>(NextU32() >> 8) / kValueSteps);
}

glm::vec2 Random::InsideUnitCircle() {
  // Rejection from the square needs only exact arithmetic, unlike sin/cos, whose last bit
  // differs between maths libraries.
  for (;;) {
    const glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Exact squares in double: the edge decision does not depend on fused multiply-adds.
    const double x = p.x, y = p.y;
    if (x * x + y * y <= 1.0) return p;
  }
}

Random& Rng() {
  static Random random;
  return random;
}

}  // namespace gf
