/*
 * Turns skin and turret numbers into display text by table or rule, answering "Unknown" for
 * numbers it does not cover.
 */
#include "collection/SkinCatalogue.h"

#include <array>

namespace Collection {

namespace {
constexpr std::array<const char*, 8> kNames = {"Default",   "Big Boy", "Incredible", "Hulk",
                                               "Small Boy", "Lava",    "Tiny",       "Shock"};
// Indexed by turret number; a missing entry would still compile but leave a null pointer for
// TurretTitle to build a string from.
constexpr std::array<const char*, kTurretCount> kTurrets = {
    "Scout: no head start",       "Twin: double shot",      "Rapid: faster shots",
    "Shatter: fragile cubes",     "Hunter: guided missile", "Warden: laser and protector",
    "Breaker: power and barriers"};
}  // namespace

// Skin 7 gives "Shock"; 8 is past the table and gives "Unknown".
std::string SkinName(int skin) {
  return skin >= 0 && skin < static_cast<int>(kNames.size()) ? kNames[skin] : "Unknown";
}

std::string SkinHowTo(int skin) {
  if (skin == 0) return "Default";
  if (skin >= 1 && skin <= kMilestoneSkinCount)
    return "Wave " + std::to_string(MilestoneBest(skin));
  return "Unknown";
}

std::string TurretTitle(int turret) {
  return IsTurret(turret) ? kTurrets[turret] : "Unknown";
}

}  // namespace Collection
