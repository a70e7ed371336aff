// The twenty skills: their names, card texts, level fields and highest levels, and the names a
// new game starts its pool with. Plain data, so the card widgets and the tests can read it
// without a scene.
#pragma once

#include <array>
#include <string_view>

#include "game/GameData.h"

struct SkillInfo {
  std::string_view name;      // the skill name in the pool, the history and on the cards
  std::string_view cardText;  // what a card shows for it
  int GameData::*level;       // its level field in the record; 1 = not taken
  int highestLevel;           // reaching it takes the skill out of the pool
};

// In the order the card wiring tests the names.
inline constexpr std::array<SkillInfo, 20> kSkillCatalogue{{
    {"shootSpeed", "Shoot Speed", &GameData::shootSpeedLv, 4},
    {"doubleShot", "Double Shot", &GameData::doubleShotLv, 3},
    {"diagonalShot", "Multi Shot", &GameData::diagonalShotLv, 2},
    {"diagonalShotPower", "Multi Shot Power", &GameData::diagonalPowerLv, 5},
    {"ballPower", "Ball Power", &GameData::ballPowerLv, 5},
    {"fragileCube", "Domb Cube", &GameData::fragileCubeLv, 2},
    {"fragilePower", "Domb Power", &GameData::fragilePowerLv, 5},
    {"ballSpeed", "Ball Speed", &GameData::ballSpeedLv, 5},
    {"protectorPower", "Guardian Power", &GameData::protectorPowerLv, 4},
    {"protectorSpeed", "Guardian Speed", &GameData::protectorSpeedLv, 4},
    {"protector", "Guardian", &GameData::protectorLv, 2},
    {"ballHP", "Ball HP", &GameData::ballHpLv, 10},
    {"passBarrier", "Ignore Barrier", &GameData::passBarrierLv, 2},
    {"laser", "Laser", &GameData::laserLv, 2},
    {"laserTerm", "More Laser", &GameData::laserTermLv, 5},
    {"headShot", "Critical Shot", &GameData::headShotLv, 2},
    {"headShotPower", "Critical Power", &GameData::headShotPowerLv, 6},
    {"kingSlayer", "King Slayer", &GameData::kingSlayerLv, 5},
    {"guidedMissile", "Missile", &GameData::guidedMissileLv, 2},
    {"guidedMissilePower", "Missile Power", &GameData::guidedMissilePowerLv, 5},
}};

// The pool of every new game, in offer order. The follow-up skills join it later, when the skill
// they build on is complete.
inline constexpr std::array<std::string_view, 12> kStartingSkillPool{
    "shootSpeed", "doubleShot",  "ballPower", "fragileCube", "ballSpeed",  "protector",
    "ballHP",     "passBarrier", "laser",     "headShot",    "kingSlayer", "guidedMissile"};

// The catalogue entry of exactly that name (case-sensitive), or null.
constexpr const SkillInfo* FindSkill(std::string_view name) {
  for (const SkillInfo& skill : kSkillCatalogue)
    if (skill.name == name) return &skill;
  return nullptr;
}
