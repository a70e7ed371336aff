/*
 * Fixed display texts looked up by skin or turret number, with "Unknown" for numbers outside a
 * table.
 */
#include "collection/SkinCatalogue.h"

#include <array>

namespace Collection {

namespace {
constexpr std::array<const char*, 8> kNames = {"Default",   "Big Boy", "Incredible", "Hulk",
                                               "Small Boy", "Lava",    "Tiny",       "Shock"};
constexpr std::array<const char*, 8> kHowTos = {"Default", "Wave 10", "Wave 20", "Wave 30",
                                                "Wave 40", "Wave 50", "Wave 60", "Wave 70"};
// Fewer strings than kTurretCount would still compile, leaving null pointers for TurretTitle to
// build a string from.
constexpr std::array<const char*, kTurretCount> kTurrets = {
    "Scout: no head start",       "Twin: double shot",      "Rapid: faster shots",
    "Shatter: fragile cubes",     "Hunter: guided missile", "Warden: laser and protector",
    "Breaker: power and barriers"};
}  // namespace

std::string SkinName(int skin) {
  return skin >= 0 && skin < static_cast<int>(kNames.size()) ? kNames[skin] : "Unknown";
}

// The table ends before kSkinCount: skin 7 gives "Wave 70", skins 8 to 17 give "Unknown".
std::string SkinHowTo(int skin) {
  return skin >= 0 && skin < static_cast<int>(kHowTos.size()) ? kHowTos[skin] : "Unknown";
}

std::string TurretTitle(int turret) {
  return IsTurret(turret) ? kTurrets[turret] : "Unknown";
}

}  // namespace Collection
