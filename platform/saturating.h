// Integer arithmetic that stops at the ends of int instead of overflowing.
//
// The game record comes from a file that anyone can edit, so any of its numbers may sit at the
// largest or smallest int. A count raised from there, or a product of two of them, must still be
// a number the game can show and compare: it stays at the end of the range it ran into.
#pragma once

#include <limits>

namespace gf {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

constexpr int SatAdd(int a, int b) {
  int sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kIntMax : kIntMin;
  return sum;
}

constexpr int SatSub(int a, int b) {
  int difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? kIntMax : kIntMin;
  return difference;
}

constexpr int SatMul(int a, int b) {
  int product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return (a < 0) != (b < 0) ? kIntMin : kIntMax;
  return product;
}

// The sum of all the terms, each step held within int.
template <typename... Ints>
constexpr int SatSum(int first, Ints... rest) {
  int sum = first;
  ((sum = SatAdd(sum, rest)), ...);
  return sum;
}

// The product of all the factors, each step held within int.
template <typename... Ints>
constexpr int SatProduct(int first, Ints... rest) {
  int product = first;
  ((product = SatMul(product, rest)), ...);
  return product;
}

// A counter raised by one, which stays put at the top.
constexpr void SatIncrement(int& counter) {
  counter = SatAdd(counter, 1);
}

}  // namespace gf
