// The ball skins and turrets a player can collect: how many there are, what each is called and
// how it is obtained, and which need a watched advertisement before they can be chosen.
#pragma once

#include <string>

#include "game/TextCatalogue.h"

namespace Collection {

inline constexpr int kSkinCount = 18;    // ball skins 0..17
inline constexpr int kAdSkinCount = 15;  // skins 0..14 are unlocked by a watched advertisement
inline constexpr int kTurretCount = 7;   // turrets 0..6

inline bool IsSkin(int index) {
  return index >= 0 && index < kSkinCount;
}
inline bool IsTurret(int index) {
  return index >= 0 && index < kTurretCount;
}
// Skin k (1 to 14) is granted at a best score of k milestones: from 20k to 20k + 19.
inline constexpr int kMilestoneStep = 20;
inline constexpr int kMilestoneSkinCount = 14;
// The milestone skin granted at `bestScore`, or 0 for none.
inline int MilestoneSkin(int bestScore) {
  const int band = bestScore / kMilestoneStep;
  return band >= 1 && band <= kMilestoneSkinCount ? band : 0;
}
// The best score at which a milestone skin is granted.
inline int MilestoneBest(int skin) {
  return skin * kMilestoneStep;
}

// Whether a skin waits for a watched advertisement once owned: decided by its index alone.
inline bool NeedsAdvertisement(int skin) {
  return skin < kAdSkinCount;
}

// The name the skin panel shows, in the current language, and its key.
std::string SkinName(int skin);
TextKey SkinNameKey(int skin);
// How the skin is obtained, as the panel shows it: a milestone skin names the best score that
// grants it.
std::string SkinHowTo(int skin);
// The turret's name and the head start it gives, for its panel entry.
std::string TurretTitle(int turret);
TextKey TurretTitleKey(int turret);

}  // namespace Collection
