// Sets of body pairs that overlap or touch, kept from one step to the next so that only a change
// raises an event. A pair is one key: the two slots side by side.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace gf::physics_internal {

inline uint64_t PairKey(uint32_t first, uint32_t second) {
  return (static_cast<uint64_t>(first) << 32) | second;
}
inline uint32_t FirstOf(uint64_t key) {
  return static_cast<uint32_t>(key >> 32);
}
inline uint32_t SecondOf(uint64_t key) {
  return static_cast<uint32_t>(key);
}

// Sorts this step's pairs and calls `entered` for the new ones and `left` for the gone ones;
// `current` then becomes the previous set.
template <typename Entered, typename Left>
void DiffPairs(std::vector<uint64_t>& current, std::vector<uint64_t>& previous, Entered entered,
               Left left) {
  assert(std::is_sorted(previous.begin(), previous.end()));
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end()), current.end());
  size_t i = 0;
  size_t j = 0;
  while (i < current.size() || j < previous.size()) {
    if (j == previous.size() || (i < current.size() && current[i] < previous[j])) {
      entered(current[i++]);
    } else if (i == current.size() || previous[j] < current[i]) {
      left(previous[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  std::swap(current, previous);
  current.clear();
}

inline void ErasePairsWith(std::vector<uint64_t>& pairs, uint32_t slot) {
  std::erase_if(pairs, [slot](uint64_t k) { return FirstOf(k) == slot || SecondOf(k) == slot; });
}

}  // namespace gf::physics_internal
