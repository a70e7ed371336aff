/*
 * Maps skin and turret indices to catalogue keys, and those keys to text in the current language.
 * Indices are checked before a table is read, so one out of range shows the Unknown text. The
 * ...Key functions suit labels that must follow a change of language, while the string functions
 * give the text as it is at the call.
 */
#include "game/SkinCatalogue.h"

#include <array>
#include "game/TextCatalogue.h"

namespace Collection {

namespace {
// The position is the skin's index, so the order matters. An entry too few would still compile:
// the last skins would get key 0, which is Title.
constexpr std::array<TextKey, kSkinCount> kNames = {
    TextKey::SkinDefault,  TextKey::SkinBigBoy, TextKey::SkinIncredible, TextKey::SkinHulk,
    TextKey::SkinSmallBoy, TextKey::SkinLava,   TextKey::SkinTiny,       TextKey::SkinShock,
    TextKey::SkinViolet,   TextKey::SkinNova,   TextKey::SkinPearl,      TextKey::SkinMint,
    TextKey::SkinPeach,    TextKey::SkinBerry,  TextKey::SkinSunny,      TextKey::SkinSteel,
    TextKey::SkinLagoon,   TextKey::SkinCoral};
constexpr std::array<TextKey, kTurretCount> kTurrets = {
    TextKey::TurretScout,  TextKey::TurretTwin,   TextKey::TurretRapid,  TextKey::TurretShatter,
    TextKey::TurretHunter, TextKey::TurretWarden, TextKey::TurretBreaker};
}  // namespace

TextKey SkinNameKey(int skin) {
  return IsSkin(skin) ? kNames[skin] : TextKey::Unknown;
}

std::string SkinName(int skin) {
  return Tr(SkinNameKey(skin));
}

// Skin 3 gives "Wave 60" in English, from 3 * 20. Skins 15 to 17 lie past the milestones and give
// "From start"; -1 or 18 gives "Unknown".
std::string SkinHowTo(int skin) {
  if (skin == 0) return Tr(TextKey::HowToDefault);
  if (skin >= 1 && skin <= kMilestoneSkinCount)
    return TrFormat(TextKey::HowToWave, {std::to_string(MilestoneBest(skin))});
  return Tr(IsSkin(skin) ? TextKey::HowToStart : TextKey::Unknown);
}

// The same position rule holds for the turret table: index 0 is TurretScout and 6 is
// TurretBreaker.
TextKey TurretTitleKey(int turret) {
  return IsTurret(turret) ? kTurrets[turret] : TextKey::Unknown;
}

std::string TurretTitle(int turret) {
  return Tr(TurretTitleKey(turret));
}

}  // namespace Collection
