// Every text the player reads, in one language at a time. The list below is the single source:
// it makes the keys, the English table and the Korean table, so a key cannot be missing from
// either. Log lines never come from here: tests and recordings read those exactly as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene.h"

// X(key, English, Korean)
#define TEXT_CATALOGUE(X)                                                                       \
  X(Title, "GLIMMERFORT", "글리머포트")                                                         \
  X(Play, "PLAY", "플레이")                                                                     \
  X(Quit, "QUIT", "종료")                                                                       \
  X(AskLoadGame, "Continue your last game?", "지난 게임을 이어서 할까요?")                      \
  X(ResumeFromWave, "Resume from wave {}", "{} 웨이브부터 이어하기")                            \
  X(LoadPlay, "CONTINUE", "이어하기")                                                           \
  X(NewGame, "NEW GAME", "새 게임")                                                             \
  X(Best, "BEST", "최고")                                                                       \
  X(Wave, "WAVE", "웨이브")                                                                     \
  X(Paused, "PAUSED", "일시 정지")                                                              \
  X(BallPower, "Ball power", "공 파워")                                                         \
  X(BallHp, "Ball HP", "공 HP")                                                                 \
  X(CameraView, "CAMERA VIEW", "카메라 시점")                                                   \
  X(ReducedMotion, "Reduced motion", "움직임 줄이기")                                           \
  X(ColourSafe, "Colour safe", "색각 보정")                                                     \
  X(LanguageChoice, "Language: English", "언어: 한국어")                                        \
  X(TextSize, "Text size {}%", "글자 크기 {}%")                                                 \
  X(Restart, "RESTART", "다시 시작")                                                            \
  X(Home, "HOME", "홈")                                                                         \
  X(Resume, "RESUME", "계속하기")                                                               \
  X(NoSkillsYet, "No skills yet", "아직 스킬 없음")                                             \
  X(SkillTimes, "{} \xC3\x97{}", "{} \xC3\x97{}")                                               \
  X(GameOver, "GAME OVER", "게임 오버")                                                         \
  X(NewBest, "NEW BEST!", "최고 기록!")                                                         \
  X(WaveN, "WAVE {}", "웨이브 {}")                                                              \
  X(BestN, "BEST {}", "최고 {}")                                                                \
  X(ContinueWithAd, "CONTINUE\n(plays an ad)", "이어하기\n(광고 재생)")                         \
  X(ChooseSkill, "CHOOSE A SKILL", "스킬 선택")                                                 \
  X(Refresh, "REFRESH", "새로고침")                                                             \
  X(AskOneMoreSkill, "Watch an ad for one more skill?", "광고를 보고 스킬을 하나 더 받을까요?") \
  X(BossAlert, "BOSS!", "보스!")                                                                \
  X(BossBlink, "BOSS", "보스")                                                                  \
  X(KillBossTip, "Defeat the boss to choose a skill", "보스를 물리치면 스킬을 고릅니다")        \
  X(RefreshTip, "Refresh once for new offers", "한 번 새로고침할 수 있어요")                    \
  X(PauseTip, "Pause any time", "언제든 일시 정지")                                             \
  X(SkillTip, "Pick one skill to start", "시작할 스킬을 하나 고르세요")                         \
  X(DragToAim, "drag to aim", "끌어서 조준")                                                    \
  X(NewBallAlert, "You got a new Ball!", "새 공을 얻었어요!")                                   \
  X(NewBallAlert2, "Change a ball at home !! \n Be more powerful",                              \
    "홈에서 공을 바꿔 보세요!\n더 강해집니다")                                                  \
  X(MaxLevel, "Max Level", "최고 레벨")                                                         \
  X(BallSkins, "BALL SKINS", "공 스킨")                                                         \
  X(Skins, "SKINS", "스킨")                                                                     \
  X(Turrets, "TURRETS", "터렛")                                                                 \
  X(Back, "BACK", "뒤로")                                                                       \
  X(Select, "Select", "선택")                                                                   \
  X(Selected, "Selected", "선택됨")                                                             \
  X(WatchAdToUnlock, "Watch ad to unlock", "광고 보고 잠금 해제")                               \
  X(Locked, "LOCKED", "잠김")                                                                   \
  X(Owned, "Owned", "보유 중")                                                                  \
  X(HowToDefault, "Default", "기본")                                                            \
  X(HowToWave, "Wave {}", "웨이브 {}")                                                          \
  X(HowToStart, "From start", "처음부터")                                                       \
  X(OwnedTurrets, "Owned turrets: {} of {}", "보유중인 터렛 : {} / {}")                         \
  X(SkinDefault, "Default", "기본")                                                             \
  X(SkinBigBoy, "Big Boy", "빅 보이")                                                           \
  X(SkinIncredible, "Incredible", "인크레더블")                                                 \
  X(SkinHulk, "Hulk", "헐크")                                                                   \
  X(SkinSmallBoy, "Small Boy", "스몰 보이")                                                     \
  X(SkinLava, "Lava", "용암")                                                                   \
  X(SkinTiny, "Tiny", "꼬마")                                                                   \
  X(SkinShock, "Shock", "쇼크")                                                                 \
  X(SkinViolet, "Violet", "바이올렛")                                                           \
  X(SkinNova, "Nova", "노바")                                                                   \
  X(SkinPearl, "Pearl", "진주")                                                                 \
  X(SkinMint, "Mint", "민트")                                                                   \
  X(SkinPeach, "Peach", "복숭아")                                                               \
  X(SkinBerry, "Berry", "베리")                                                                 \
  X(SkinSunny, "Sunny", "햇살")                                                                 \
  X(SkinSteel, "Steel", "강철")                                                                 \
  X(SkinLagoon, "Lagoon", "라군")                                                               \
  X(SkinCoral, "Coral", "산호")                                                                 \
  X(TurretScout, "Scout: no head start", "스카우트: 시작 보너스 없음")                          \
  X(TurretTwin, "Twin: double shot", "트윈: 더블샷")                                            \
  X(TurretRapid, "Rapid: faster shots", "래피드: 빠른 발사")                                    \
  X(TurretShatter, "Shatter: fragile cubes", "섀터: 깨지는 큐브")                               \
  X(TurretHunter, "Hunter: guided missile", "헌터: 유도탄")                                     \
  X(TurretWarden, "Warden: laser and protector", "워든: 레이저와 프로텍터")                     \
  X(TurretBreaker, "Breaker: power and barriers", "브레이커: 파워와 배리어 통과")               \
  X(SkillShootSpeed, "Shoot Speed", "슛 스피드")                                                \
  X(SkillDoubleShot, "Double Shot", "더블샷")                                                   \
  X(SkillMultiShot, "Multi Shot", "대각 추가샷")                                                \
  X(SkillMultiShotPower, "Multi Shot Power", "대각 추가샷 파워")                                \
  X(SkillBallPower, "Ball Power", "볼 파워")                                                    \
  X(SkillBombCube, "Bomb Cube", "깨지는 큐브")                                                  \
  X(SkillBombPower, "Bomb Power", "깨지는 큐브 파워")                                           \
  X(SkillBallSpeed, "Ball Speed", "볼 스피드")                                                  \
  X(SkillGuardianPower, "Guardian Power", "프로텍터 파워")                                      \
  X(SkillGuardianSpeed, "Guardian Speed", "프로텍터 스피드")                                    \
  X(SkillGuardian, "Guardian", "프로텍터")                                                      \
  X(SkillBallHp, "Ball HP", "볼 HP")                                                            \
  X(SkillIgnoreBarrier, "Ignore Barrier", "배리어 통과")                                        \
  X(SkillLaser, "Laser", "레이저")                                                              \
  X(SkillMoreLaser, "More Laser", "레이저 강화")                                                \
  X(SkillCriticalShot, "Critical Shot", "헤드샷")                                               \
  X(SkillCriticalPower, "Critical Power", "헤드샷 파워")                                        \
  X(SkillKingSlayer, "King Slayer", "킹슬레이어")                                               \
  X(SkillMissile, "Missile", "유도탄")                                                          \
  X(SkillMissilePower, "Missile Power", "유도탄 파워")                                          \
  X(SkillShootSpeedEffect, "Fires volleys more often", "더 자주 발사")                          \
  X(SkillDoubleShotEffect, "One more ball every volley", "발사마다 공 하나 더")                 \
  X(SkillMultiShotEffect, "Extra balls fly diagonally", "대각선으로 공 추가")                   \
  X(SkillMultiShotPowerEffect, "Diagonal balls hit harder", "대각 공의 파워 증가")              \
  X(SkillBallPowerEffect, "Every ball hits harder", "모든 공의 파워 증가")                      \
  X(SkillBombCubeEffect, "Broken cubes shatter", "부서진 큐브가 파편을 날림")                   \
  X(SkillBombPowerEffect, "Shards hit harder", "파편의 파워 증가")                              \
  X(SkillBallSpeedEffect, "Balls fly faster", "공이 더 빨리 날아감")                            \
  X(SkillGuardianPowerEffect, "The guardian hits harder", "프로텍터의 파워 증가")               \
  X(SkillGuardianSpeedEffect, "The guardian circles faster", "프로텍터가 더 빨리 돔")           \
  X(SkillGuardianEffect, "A ball circles the turret", "공이 터렛 주위를 돎")                    \
  X(SkillBallHpEffect, "Balls bounce longer", "공이 더 오래 튕김")                              \
  X(SkillIgnoreBarrierEffect, "Balls go through barriers", "공이 배리어를 통과")                \
  X(SkillLaserEffect, "A laser sweeps the lanes", "레이저가 줄을 쓸어감")                       \
  X(SkillMoreLaserEffect, "Lasers come more often", "레이저가 더 자주 나옴")                    \
  X(SkillCriticalShotEffect, "Every fourth volley is critical", "네 번째 발사마다 치명타")      \
  X(SkillCriticalPowerEffect, "Critical balls hit harder", "치명타 공의 파워 증가")             \
  X(SkillKingSlayerEffect, "More damage to bosses", "보스에게 더 큰 피해")                      \
  X(SkillMissileEffect, "Fires homing missiles", "유도탄 발사")                                 \
  X(SkillMissilePowerEffect, "Missiles hit harder", "유도탄의 파워 증가")                       \
  X(SkillLevelStep, "Lv {} \xE2\x86\x92 {}", "Lv {} \xE2\x86\x92 {}")                           \
  X(SkillNew, "NEW", "신규")                                                                    \
  X(Unknown, "Unknown", "알 수 없음")                                                           \
  X(AdBanner, "AD  \xC2\xB7  advertisement space", "광고  \xC2\xB7  광고 자리")                 \
  X(Advertisement, "ADVERTISEMENT", "광고")                                                     \
  X(AdNote, "A rewarded advertisement would play here", "여기서 보상형 광고가 재생됩니다")      \
  X(RewardIn, "Reward in {}", "{}초 후 보상")                                                   \
  X(RewardEarned, "Reward earned", "보상 획득")                                                 \
  X(AdSkipped, "Watch to the end for the reward", "끝까지 보면 보상을 받아요")                  \
  X(Skip, "SKIP", "건너뛰기")                                                                   \
  X(Close, "CLOSE", "닫기")                                                                     \
  X(WatchAd, "WATCH AD", "광고 보기")                                                           \
  X(Leaderboard, "LEADERBOARD", "리더보드")                                                     \
  X(TopPlayers, "TOP PLAYERS", "상위 플레이어")                                                 \
  X(NoScoresYet, "No scores yet: play a game!", "아직 기록이 없어요: 한 판 해 보세요!")         \
  X(YourBestRuns, "YOUR BEST RUNS", "나의 최고 기록")                                           \
  X(AskReview, "Enjoying Glimmerfort?\nRate it in the store!",                                  \
    "글리머포트가 재미있나요?\n스토어에서 평가해 주세요!")                                      \
  X(Rate, "RATE", "평가하기")                                                                   \
  X(Later, "LATER", "나중에")

// Expanding the list with only its first column numbers the keys from 0 in list order: Title is 0,
// Play 1, Quit 2. TextIn and KeyName use that number as an index into tables made from the same
// list, so keys and rows move together when an entry is added, removed or moved. A number kept
// outside the program would then point at another text, while the name from KeyName would still
// fit. Count follows the last entry and so equals the number of texts. It sizes the tables and has
// no text of its own: TextIn gives an empty view for it and KeyName gives "?".
enum class TextKey {
#define TEXT_CATALOGUE_KEY(key, en, ko) key,
  TEXT_CATALOGUE(TEXT_CATALOGUE_KEY)
#undef TEXT_CATALOGUE_KEY
      Count
};

// Each language has its own column in the list and its own table, but the choice between them is
// written out by hand. TextIn and LanguageCode test for Korean and treat anything else as English,
// so a third value would compile and quietly show English texts under the code "en". It would need
// a column in every X entry, a further parameter in each macro that expands the list, a table, a
// branch in both functions and a code in LanguageFromCode.
enum class Language { English, Korean };

// "en" and "ko", as the option and the settings file write them.
std::string_view LanguageCode(Language language);
// Compares the whole code, case included: "ko" gives Korean, while "KO" and "ko-KR" give nullopt
// rather than falling back to English. Callers must check the result before they use it and choose
// their own fallback. It is the inverse of LanguageCode, so a language written out as its code
// reads back as the same one. It only translates the code; the current language changes in
// ApplyLanguage.
std::optional<Language> LanguageFromCode(std::string_view code);

// The language every shown text is read in; English until the settings or an option say other.
Language CurrentLanguage();
// The text of `key` in `language`, or in the current one.
std::string_view TextIn(Language language, TextKey key);
// Returns a copy of the text as it is at the moment of the call. The string does not follow a
// later change of language, so a caller that puts it on a label itself must write it again after
// ApplyLanguage, or use ShowText, which leaves a marker for that. Placeholders are not filled:
// Tr(TextKey::WaveN) gives "WAVE {}" in English, so keys with "{}" in their text belong with
// TrFormat. A key outside the list gives an empty string.
std::string Tr(TextKey key);
// The text of `key` with each "{}" replaced by the next of `args`, in the current language.
std::string TrFormat(TextKey key, std::initializer_list<std::string> args);
// The name of the key as written in the list, for messages and tests.
std::string_view KeyName(TextKey key);

// Marks a label as showing `key`: a change of language writes the new text on it.
class LocalizedText : public gf::Component {
 public:
  // Only records the key; the label's text is not touched here. ShowText therefore writes the text
  // itself as well as adding the marker. A marker added directly would leave whatever the label
  // shows in place until the next ApplyLanguage. Being explicit, the constructor also keeps a bare
  // TextKey from turning into a component by accident.
  explicit LocalizedText(TextKey shown) : key(shown) {}
  // ApplyLanguage writes Tr(key) over whatever the label shows at that time, and ShowText replaces
  // the key when the label moves on to another text. Two things follow. Text put on a marked label
  // by other means, SetText for instance, is lost at the next change of language while the marker
  // is there. And no values are kept beside the key, so a text with placeholders would show them
  // raw: a label marked with BestN would read "BEST {}". Labels with filled-in values need their
  // owner to write them again after the language changes.
  TextKey key;
};

// Shows `key` on `label` now and in each language chosen later; nothing for a missing label.
void ShowText(gf::GameObject* label, TextKey key);

// Makes `language` the current one and rewrites every marked label of `scene` in it.
void ApplyLanguage(gf::Scene& scene, Language language);
