// The persistent game record: everything that survives a restart, saved as one JSON object.
//
// The field list below is the single source of truth. The struct, the JSON writer and reader,
// field access by name and the state dump are all generated from it, so adding a field here is
// the whole change; the saved key is the field name, and saves from older versions simply lack
// the new key and get its default.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// X(type, name, default...) in declaration order, which is also the key order of the saved file.
#define GAME_DATA_FIELDS(X)                      \
  X(bool, isFirstExecute, true)                  \
  X(bool, isSoundOn, true)                       \
  X(bool, isNewSkin, false)                      \
  X(bool, isSoundBGMOn, true)                    \
  X(int, selectedBall, 0)                        \
  X(IntList, haveBalls, {0, 15, 16, 17})         \
  X(int, selectedTurret, 0)                      \
  X(IntList, haveTurrets, {0, 1, 2, 3, 4, 5, 6}) \
  X(int, BestScore, 0)                           \
  X(IntList, watchedAds, {0})                    \
  X(bool, oneMoreSkill, false)                   \
  X(bool, isGamePlaying, false)                  \
  X(int, currentWave, 1)                         \
  X(int, saveWave, 1)                            \
  X(int, numPlayCount, 0)                        \
  X(int, cubeHPfactor, 1)                        \
  X(int, KingMobCubeHPfactor, 3)                 \
  X(int, exNumStage, 1)                          \
  X(bool, isContinued, false)                    \
  X(bool, isCubeProduce, true)                   \
  X(bool, isFirstUpgrade, true)                  \
  X(bool, isWarpStart, false)                    \
  X(int, generatedNumCube, 0)                    \
  X(int, destroyedNumCube, 0)                    \
  X(float, produceTerm, 0.0f)                    \
  X(float, shootSpeed, 0.8f)                     \
  X(int, diagonalShot, 1)                        \
  X(float, ballSpeed, 12.0f)                     \
  X(int, levelCriteria, 1)                       \
  X(int, levelCriteria2, 1)                      \
  X(int, produceLevel, 1)                        \
  X(bool, isLevelCriteriaUp, false)              \
  X(bool, isLevelCriteriaUp2, false)             \
  X(bool, isLevelCriteriaUp3, false)             \
  X(bool, isProduceLevelUp, false)               \
  X(bool, isReviewChecked, false)                \
  X(float, timeStopDuration, 3.0f)               \
  X(StringList, skillList, {})                   \
  X(StringList, upgradeHistory, {})              \
  X(int, shootSpeedLv, 1)                        \
  X(int, doubleShotLv, 1)                        \
  X(int, diagonalShotLv, 1)                      \
  X(int, ballPowerLv, 1)                         \
  X(int, ADBonusballPower, 0)                    \
  X(int, defaultBallPower, 1)                    \
  X(int, fragileCubeLv, 1)                       \
  X(int, ballSpeedLv, 1)                         \
  X(int, protectorPowerLv, 1)                    \
  X(int, protectorSpeedLv, 1)                    \
  X(int, protectorLv, 1)                         \
  X(int, ballHpLv, 1)                            \
  X(int, passBarrierLv, 1)                       \
  X(int, laserLv, 1)                             \
  X(int, laserTermLv, 1)                         \
  X(int, fragilePowerLv, 1)                      \
  X(int, diagonalPowerLv, 1)                     \
  X(int, headShotLv, 1)                          \
  X(int, headShotPowerLv, 1)                     \
  X(int, kingSlayerLv, 1)                        \
  X(int, guidedMissileLv, 1)                     \
  X(int, guidedMissilePowerLv, 1)

struct GameData {
  using IntList = std::vector<int>;
  using StringList = std::vector<std::string>;

#define GF_DECLARE_GAME_DATA_FIELD(type, name, ...) type name = __VA_ARGS__;
  GAME_DATA_FIELDS(GF_DECLARE_GAME_DATA_FIELD)
#undef GF_DECLARE_GAME_DATA_FIELD

  bool operator==(const GameData&) const = default;
};

#define GF_COUNT_GAME_DATA_FIELD(type, name, ...) +1
inline constexpr int kGameDataFieldCount = 0 GAME_DATA_FIELDS(GF_COUNT_GAME_DATA_FIELD);
#undef GF_COUNT_GAME_DATA_FIELD

// The field names in declaration order (the saved key order).
#define GF_NAME_GAME_DATA_FIELD(type, name, ...) #name,
inline constexpr std::array<std::string_view, kGameDataFieldCount> kGameDataFieldNames = {
    GAME_DATA_FIELDS(GF_NAME_GAME_DATA_FIELD)};
#undef GF_NAME_GAME_DATA_FIELD

// One compact JSON object (UTF-8, no BOM, no line breaks) with every field in declaration order.
// A non-finite float is written as 0 and noted in `warnings` (if given): JSON cannot hold it.
std::string GameDataToJson(const GameData& data, std::vector<std::string>* warnings = nullptr);

// The same object as a value, for the state dump. Include <nlohmann/json.hpp> to use it.
nlohmann::ordered_json GameDataToJsonValue(const GameData& data,
                                           std::vector<std::string>* warnings = nullptr);

struct GameDataParse {
  GameData record;
  std::vector<std::string> warnings;  // one per known key whose value was unusable
};

// Reads a saved record. Keys are matched by name; an absent key keeps its default and an unknown
// key is ignored. A known key with an unusable value keeps its default and adds a warning naming
// it. Only a text that is not JSON, or not a JSON object, fails (nullopt, reason in `error`).
std::optional<GameDataParse> GameDataFromJson(std::string_view text, std::string* error);

// Sets one field by name from a JSON value, read the same way as from a saved file. An unknown
// name or an unusable value returns false with a message and leaves `data` unchanged.
bool SetGameDataField(GameData& data, std::string_view name, const nlohmann::json& value,
                      std::string* error);

// A new game: every field back to its default, except that the new-skin and review flags are
// about the player rather than the game and keep their values.
void ResetGameData(GameData& data);

// Clears what a reset keeps: sound, the ball and turret choices and collections, the best score.
void DeleteUnResetData(GameData& data);

// Restores from a cloud copy of the best score (decimal text, optional sign, int range). A score
// above the local one replaces it and the ball skins it has earned that haveBalls does not hold
// yet are added. An equal or lower score changes nothing: the progress made on this device before
// its first sign-in is kept. A text that is not such a number, or such a score, returns false.
bool ApplyCloudBestScore(GameData& data, std::string_view text);

// The text to commit as the cloud copy when the cloud holds `cloudText` and this device's best
// score is `localText`: the larger of the two scores, so that a device with a lower best never
// lowers what another device committed. A cloud text that is not a score gives way.
std::string LargerBestScoreText(std::string_view cloudText, const std::string& localText);
