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
  TextKey effect;         // what taking it does, in a line under the card's name
  int GameData::*level;   // its level field in the record; 1 = not taken
  int highestLevel;       // reaching it takes the skill out of the pool
  // What an upgrade says: refused at the highest level; on reaching it (none if empty); after
  // every raise, followed by the level (none if empty).
  std::string_view guardText;
  std::string_view doneText = {};
  std::string_view raisedText = {};
  // The skills that join the pool once this one reaches its highest level.
  std::array<std::string_view, 2> followUps = {};
  // The record field whose value the raised line shows instead of the level, if any.
  int GameData::*shownValue = nullptr;
};

// In the order the card wiring tests the names. Texts are the game's log lines, kept as they are.
inline constexpr std::array<SkillInfo, 20> kSkillCatalogue{{
    {"shootSpeed",
     TextKey::SkillShootSpeed,
     TextKey::SkillShootSpeedEffect,
     &GameData::shootSpeedLv,
     4,
     "이미 슛 스피드 만렙!",
     {},
     "슛 업그레이드. 현재 레벨: "},
    {"doubleShot",
     TextKey::SkillDoubleShot,
     TextKey::SkillDoubleShotEffect,
     &GameData::doubleShotLv,
     3,
     "더블샷 레벨 만렙",
     {},
     "더블샷 업그레이드 완료! 현재 레벨: ",
     {"diagonalShot"}},
    {"diagonalShot",
     TextKey::SkillMultiShot,
     TextKey::SkillMultiShotEffect,
     &GameData::diagonalShotLv,
     2,
     "대각추가샷 레벨 만렙",
     {},
     "대각추가샷 업그레이드 완료! 현재 레벨: ",
     {"diagonalShotPower"},
     &GameData::diagonalShot},
    {"diagonalShotPower",
     TextKey::SkillMultiShotPower,
     TextKey::SkillMultiShotPowerEffect,
     &GameData::diagonalPowerLv,
     5,
     "대각추가샷 레벨 만렙",
     {},
     "대각추가샷 업그레이드 완료! 현재 레벨: "},
    {"ballPower",
     TextKey::SkillBallPower,
     TextKey::SkillBallPowerEffect,
     &GameData::ballPowerLv,
     5,
     "볼 파워 레벨 만렙",
     {},
     "파워 업그레이드 완료! 현재 레벨: "},
    {"fragileCube",
     TextKey::SkillBombCube,
     TextKey::SkillBombCubeEffect,
     &GameData::fragileCubeLv,
     2,
     "깨지는 큐브 레벨 만렙",
     {},
     "깨지는 큐브 업그레이드 완료! 현재 레벨: ",
     {"fragilePower"}},
    {"fragilePower",
     TextKey::SkillBombPower,
     TextKey::SkillBombPowerEffect,
     &GameData::fragilePowerLv,
     5,
     "깨지는 큐브 레벨 만렙",
     {},
     "깨지는 큐브 파워 업그레이드 완료! 현재 레벨: "},
    {"ballSpeed",
     TextKey::SkillBallSpeed,
     TextKey::SkillBallSpeedEffect,
     &GameData::ballSpeedLv,
     5,
     "이미 볼 스피드 만렙!",
     {},
     "볼스피드 업그레이드. 현재 레벨: "},
    {"protectorPower", TextKey::SkillGuardianPower, TextKey::SkillGuardianPowerEffect,
     &GameData::protectorPowerLv, 4, "프로텍터 파워 레벨 만렙", "프로텍터 파워 레벨 만렙",
     "프로텍터 파워 업그레이드 완료! 현재 레벨: "},
    {"protectorSpeed", TextKey::SkillGuardianSpeed, TextKey::SkillGuardianSpeedEffect,
     &GameData::protectorSpeedLv, 4, "프로텍터 스피드 레벨 만렙", "프로텍터 스피드 레벨 만렙",
     "프로텍터 스피드 업그레이드 완료! 현재 레벨: "},
    {"protector",
     TextKey::SkillGuardian,
     TextKey::SkillGuardianEffect,
     &GameData::protectorLv,
     2,
     "프로텍터 레벨 만렙",
     "프로텍터 레벨 만렙",
     {},
     {"protectorPower", "protectorSpeed"}},
    {"ballHP", TextKey::SkillBallHp, TextKey::SkillBallHpEffect, &GameData::ballHpLv, 10,
     "볼 HP 레벨 만렙", "볼 HP 레벨 만렙"},
    {"passBarrier", TextKey::SkillIgnoreBarrier, TextKey::SkillIgnoreBarrierEffect,
     &GameData::passBarrierLv, 2, "배리어 통과 레벨 만렙!", "배리어 통과 스킬 획득"},
    {"laser",
     TextKey::SkillLaser,
     TextKey::SkillLaserEffect,
     &GameData::laserLv,
     2,
     "레이저 생성 만렙",
     "레이저 스킬 획득",
     {},
     {"laserTerm"}},
    {"laserTerm", TextKey::SkillMoreLaser, TextKey::SkillMoreLaserEffect, &GameData::laserTermLv, 5,
     "레이저 만렙", "레이저 레벨 만렙"},
    {"headShot",
     TextKey::SkillCriticalShot,
     TextKey::SkillCriticalShotEffect,
     &GameData::headShotLv,
     2,
     "헤드샷 스킬 이미 획득",
     "헤드샷 스킬 획득",
     {},
     {"headShotPower"}},
    {"headShotPower", TextKey::SkillCriticalPower, TextKey::SkillCriticalPowerEffect,
     &GameData::headShotPowerLv, 6, "헤드샷 파워 레벨 만렙", "헤드샷 파워 만렙"},
    {"kingSlayer", TextKey::SkillKingSlayer, TextKey::SkillKingSlayerEffect,
     &GameData::kingSlayerLv, 5, "킹슬레이어 레벨 만렙", "킹슬레이어레벨 만렙"},
    {"guidedMissile",
     TextKey::SkillMissile,
     TextKey::SkillMissileEffect,
     &GameData::guidedMissileLv,
     2,
     "유도탄 레벨 만렙",
     "유도탄 만렙",
     {},
     {"guidedMissilePower"}},
    {"guidedMissilePower", TextKey::SkillMissilePower, TextKey::SkillMissilePowerEffect,
     &GameData::guidedMissilePowerLv, 5, "유도탄 파워 레벨 만렙", "유도탄 파워 만렙"},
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
