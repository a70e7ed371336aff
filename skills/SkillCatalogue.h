// The twenty skills: their names, card texts, level fields and highest levels, and the names a
// new game starts its pool with. Plain data, so the card widgets and the tests can read it
// without a scene.
#pragma once

#include <array>
#include <string_view>

#include "game/GameData.h"
#include "game/TextCatalogue.h"

struct SkillInfo {
  std::string_view name;  // the skill name in the pool, the history and on the cards
  TextKey card;           // what a card shows for it
  int GameData::*level;   // its level field in the record; 1 = not taken
  int highestLevel;       // reaching it takes the skill out of the pool
};

// In the order the card wiring tests the names.
inline constexpr std::array<SkillInfo, 20> kSkillCatalogue{{
    {"shootSpeed", TextKey::SkillShootSpeed, &GameData::shootSpeedLv, 4},
    {"doubleShot", TextKey::SkillDoubleShot, &GameData::doubleShotLv, 3},
    {"diagonalShot", TextKey::SkillMultiShot, &GameData::diagonalShotLv, 2},
    {"diagonalShotPower", TextKey::SkillMultiShotPower, &GameData::diagonalPowerLv, 5},
    {"ballPower", TextKey::SkillBallPower, &GameData::ballPowerLv, 5},
    {"fragileCube", TextKey::SkillBombCube, &GameData::fragileCubeLv, 2},
    {"fragilePower", TextKey::SkillBombPower, &GameData::fragilePowerLv, 5},
    {"ballSpeed", TextKey::SkillBallSpeed, &GameData::ballSpeedLv, 5},
    {"protectorPower", TextKey::SkillGuardianPower, &GameData::protectorPowerLv, 4},
    {"protectorSpeed", TextKey::SkillGuardianSpeed, &GameData::protectorSpeedLv, 4},
    {"protector", TextKey::SkillGuardian, &GameData::protectorLv, 2},
    {"ballHP", TextKey::SkillBallHp, &GameData::ballHpLv, 10},
    {"passBarrier", TextKey::SkillIgnoreBarrier, &GameData::passBarrierLv, 2},
    {"laser", TextKey::SkillLaser, &GameData::laserLv, 2},
    {"laserTerm", TextKey::SkillMoreLaser, &GameData::laserTermLv, 5},
    {"headShot", TextKey::SkillCriticalShot, &GameData::headShotLv, 2},
    {"headShotPower", TextKey::SkillCriticalPower, &GameData::headShotPowerLv, 6},
    {"kingSlayer", TextKey::SkillKingSlayer, &GameData::kingSlayerLv, 5},
    {"guidedMissile", TextKey::SkillMissile, &GameData::guidedMissileLv, 2},
    {"guidedMissilePower", TextKey::SkillMissilePower, &GameData::guidedMissilePowerLv, 5},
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
