// The game's one random generator.
//
// A PCG32 generator with every mapping written out here, so a seed gives the same sequence on
// every run, compiler and machine (the standard distributions are implementation-defined).
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace gf {

class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

  explicit Random(uint64_t seed = kDefaultSeed) { Seed(seed); }

  // Restarts the sequence of `seed`.
  void Seed(uint64_t seed);
  // The next raw 32 bits.
  uint32_t NextU32();
  // An integer in [minInclusive, maxExclusive), without modulo bias; min when max <= min.
  int Range(int minInclusive, int maxExclusive);
  // A float in the closed range between min and max (either order).
  float Range(float min, float max);
  // A float in [0, 1], both ends included.
  float Value();
  // A point uniformly distributed in the disc of radius 1.
  glm::vec2 InsideUnitCircle();

 private:
  uint64_t state_ = 0;
};

// The generator the whole game draws from (the game is single-threaded).
Random& Rng();

}  // namespace gf
