/*
 * Checks the player record as text and in memory: writing it as compact JSON, reading it back,
 * setting one field by name, the two resets, and merging a best score from the cloud. Many tests
 * start from a default GameData or from ChangedRecord, call one function and compare the whole
 * record with an expected one, so a field touched by mistake fails as surely as a forgotten one.
 * Reading keeps two failures apart: text that is no JSON object yields no record, while an
 * unusable value costs only its own key and a warning.
 */
#include "game/GameData.h"

#include "platform/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// Written out by hand from the record's field table, not from the writer's output.
constexpr std::string_view kDefaultRecordJson =
    R"({"isFirstExecute":true,"isSoundOn":true,"isNewSkin":false,"isSoundBGMOn":true,)"
    R"("selectedBall":0,"haveBalls":[0,15,16,17],"selectedTurret":0,)"
    R"("haveTurrets":[0,1,2,3,4,5,6],"BestScore":0,"watchedAds":[0],"oneMoreSkill":false,)"
    R"("isGamePlaying":false,"currentWave":1,"saveWave":1,"numPlayCount":0,"cubeHPfactor":1,)"
    R"("KingMobCubeHPfactor":3,"exNumStage":1,"isContinued":false,"isCubeProduce":true,)"
    R"("isFirstUpgrade":true,"isWarpStart":false,"generatedNumCube":0,"destroyedNumCube":0,)"
    R"("produceTerm":0.0,"shootSpeed":0.8,"diagonalShot":1,"ballSpeed":12.0,"levelCriteria":1,)"
    R"("levelCriteria2":1,"produceLevel":1,"isLevelCriteriaUp":false,)"
    R"("isLevelCriteriaUp2":false,"isLevelCriteriaUp3":false,"isProduceLevelUp":false,)"
    R"("isReviewChecked":false,"timeStopDuration":3.0,"skillList":[],"upgradeHistory":[],)"
    R"("shootSpeedLv":1,"doubleShotLv":1,"diagonalShotLv":1,"ballPowerLv":1,)"
    R"("ADBonusballPower":0,"defaultBallPower":1,"fragileCubeLv":1,"ballSpeedLv":1,)"
    R"("protectorPowerLv":1,"protectorSpeedLv":1,"protectorLv":1,"ballHpLv":1,)"
    R"("passBarrierLv":1,"laserLv":1,"laserTermLv":1,"fragilePowerLv":1,"diagonalPowerLv":1,)"
    R"("headShotLv":1,"headShotPowerLv":1,"kingSlayerLv":1,"guidedMissileLv":1,)"
    R"("guidedMissilePowerLv":1})";

// A record in which every field differs from its default (checked by a test below), so
// comparisons against it notice any field that a function forgets or touches wrongly.
GameData ChangedRecord() {
  // A field added to GameData needs a non-default value here too, or
  // ChangedRecordDiffersFromTheDefaultInEveryField fails on its key. The values also give the
  // round trip awkward content: both int limits, a duplicate in a list, quotes, a newline and a
  // non-ASCII letter.
  GameData d;
  d.isFirstExecute = false;
  d.isSoundOn = false;
  d.isNewSkin = true;
  d.isSoundBGMOn = false;
  d.selectedBall = 5;
  d.haveBalls = {0, 15, 16, 17, 5, 5};
  d.selectedTurret = 2;
  d.haveTurrets = {2};
  d.BestScore = 2147483647;
  // The default list holds 0, so the empty list is the changed value; reading it back must not
  // bring the 0 in again.
  d.watchedAds = {};
  d.oneMoreSkill = true;
  d.isGamePlaying = true;
  d.currentWave = 42;
  d.saveWave = 40;
  d.numPlayCount = 7;
  d.cubeHPfactor = -3;
  d.KingMobCubeHPfactor = 9;
  d.exNumStage = 4;
  d.isContinued = true;
  d.isCubeProduce = false;
  d.isFirstUpgrade = false;
  d.isWarpStart = true;
  d.generatedNumCube = 1000;
  d.destroyedNumCube = 999;
  d.produceTerm = 1.1f;
  d.shootSpeed = 0.35f;
  d.diagonalShot = 3;
  d.ballSpeed = 15.5f;
  d.levelCriteria = 2;
  d.levelCriteria2 = 3;
  d.produceLevel = 4;
  d.isLevelCriteriaUp = true;
  d.isLevelCriteriaUp2 = true;
  d.isLevelCriteriaUp3 = true;
  d.isProduceLevelUp = true;
  d.isReviewChecked = true;
  d.timeStopDuration = 1e-3f;
  d.skillList = {"laser", "guided \"missile\"", "ü\n"};
  d.upgradeHistory = {""};
  d.shootSpeedLv = 2;
  d.doubleShotLv = 3;
  d.diagonalShotLv = 4;
  d.ballPowerLv = 5;
  d.ADBonusballPower = 6;
  d.defaultBallPower = 7;
  d.fragileCubeLv = 8;
  d.ballSpeedLv = 9;
  d.protectorPowerLv = 10;
  d.protectorSpeedLv = 11;
  d.protectorLv = 12;
  d.ballHpLv = 13;
  d.passBarrierLv = 14;
  d.laserLv = 15;
  d.laserTermLv = 16;
  d.fragilePowerLv = 17;
  d.diagonalPowerLv = 18;
  d.headShotLv = 19;
  d.headShotPowerLv = 20;
  d.kingSlayerLv = 21;
  d.guidedMissileLv = 22;
  // The lowest int is spelled as a subtraction because 2147483648 does not fit in a 32-bit int, so
  // a plain -2147483648 would have a wider type.
  d.guidedMissilePowerLv = -2147483647 - 1;
  return d;
}

// Dumps what ShortestFloat returns through the JSON library. Widening 0.8f to a double directly
// would print 0.800000011920929 instead of 0.8.
std::string DumpFloat(float f) {
  return nlohmann::json(gf::ShortestFloat(f)).dump();
}

// A failed parse is recorded with its error text and the caller goes on with a default result,
// since gtest's ASSERT macros cannot be used in a function that returns a value. Later checks in
// the same test may then fail as well, so the first message is the one to read.
GameDataParse ParseOrFail(std::string_view text) {
  std::string error;
  auto parse = GameDataFromJson(text, &error);
  EXPECT_TRUE(parse.has_value()) << error;
  return parse.value_or(GameDataParse{});
}

TEST(GameDataWrite, DefaultRecordIsCompactWithEveryKeyInOrder) {
  EXPECT_EQ(GameDataToJson(GameData{}), kDefaultRecordJson);
  // Adding or removing a field stops the build here, which points to the hand-written JSON above
  // and to ChangedRecord as places to update.
  static_assert(kGameDataFieldCount == 61);

  const auto value = GameDataToJsonValue(GameData{});
  // This check is fatal because the loop below takes one entry of the name table for each key, and
  // would run past its end if the object held more keys than there are names.
  ASSERT_EQ(value.size(), kGameDataFieldNames.size());
  size_t i = 0;
  for (const auto& [key, ignored] : value.items()) EXPECT_EQ(key, kGameDataFieldNames[i++]);
}

TEST(GameDataWrite, FloatsAreWrittenAsTheirShortestText) {
  // Whole numbers keep a trailing .0 and negative zero keeps its sign. 1e-45f is stored as the
  // smallest subnormal, about 1.4e-45, and the single digit is enough to tell it from its
  // neighbours.
  const std::pair<float, std::string_view> cases[] = {
      {0.6f, "0.6"},
      {0.8f, "0.8"},
      {12.0f, "12.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {1.1f, "1.1"},
      {1e-3f, "0.001"},
      {16777216.0f, "16777216.0"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"},
      {-2.5f, "-2.5"},
  };
  for (const auto& [f, text] : cases) EXPECT_EQ(DumpFloat(f), text) << f;
}

TEST(GameDataWrite, WrittenFloatsReadBackToTheSameFloat) {
  std::mt19937 bits(12345);
  for (int i = 0; i < 100000; ++i) {
    // The generator's result type may be wider than 32 bits, so the cast gives bit_cast the equal
    // sizes it requires. Random bit patterns reach subnormals, huge values and both signs, and the
    // fixed seed makes a failure repeatable.
    const float f = std::bit_cast<float>(static_cast<uint32_t>(bits()));
    // Patterns with all exponent bits set are infinities or NaNs, which JSON cannot express; the
    // next test covers those.
    if (!std::isfinite(f)) continue;
    const float back = nlohmann::json::parse(DumpFloat(f)).get<float>();
    // The bits are compared because 0.0 == -0.0 holds for floats and would hide a lost sign.
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << DumpFloat(f);
  }
}

TEST(GameDataWrite, NonFiniteFloatIsWrittenAsZeroWithAWarning) {
  GameData d;
  d.shootSpeed = std::numeric_limits<float>::quiet_NaN();
  d.ballSpeed = std::numeric_limits<float>::infinity();
  std::vector<std::string> warnings;
  // Each replaced value adds one warning that names its field. The warnings come in record order,
  // and shootSpeed stands before ballSpeed there, which is why the checks below can use fixed
  // indexes.
  const auto value = GameDataToJsonValue(d, &warnings);
  EXPECT_EQ(value["shootSpeed"].dump(), "0.0");
  EXPECT_EQ(value["ballSpeed"].dump(), "0.0");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("shootSpeed"), std::string::npos);
  EXPECT_NE(warnings[1].find("ballSpeed"), std::string::npos);
}

TEST(GameDataWrite, ChangedRecordDiffersFromTheDefaultInEveryField) {
  const auto defaults = GameDataToJsonValue(GameData{});
  const auto changed = GameDataToJsonValue(ChangedRecord());
  // Going through the name table rather than a list written here means a newly added field is
  // compared without a change to this test.
  for (std::string_view name : kGameDataFieldNames) {
    const std::string key(name);
    EXPECT_NE(changed[key], defaults[key]) << key;
  }
}

TEST(GameDataRead, ChangedRecordSurvivesARoundTrip) {
  const GameData original = ChangedRecord();
  const GameDataParse parse = ParseOrFail(GameDataToJson(original));
  EXPECT_TRUE(parse.warnings.empty());
  EXPECT_EQ(parse.record, original);
}

TEST(GameDataRead, AbsentKeysKeepTheirDefaults) {
  const GameDataParse parse = ParseOrFail(R"({"BestScore":77})");
  // The expected record is a default one with a single change, so the comparison covers the absent
  // fields as well as the one that was given.
  GameData expected;
  expected.BestScore = 77;
  EXPECT_EQ(parse.record, expected);
  EXPECT_TRUE(parse.warnings.empty());
}

TEST(GameDataRead, KeyOrderDoesNotMatterAndUnknownKeysAreDropped) {
  // The BestScore inside the nested object must not be taken for the top-level one, so the score
  // stays 0. The empty haveBalls replaces the four default entries instead of being merged with
  // them.
  const GameDataParse parse = ParseOrFail(
      R"({"coins":3,"saveWave":9,"nested":{"BestScore":5},"selectedBall":2,"haveBalls":[]})");
  EXPECT_TRUE(parse.warnings.empty());
  EXPECT_EQ(parse.record.saveWave, 9);
  EXPECT_EQ(parse.record.selectedBall, 2);
  EXPECT_EQ(parse.record.BestScore, 0);
  EXPECT_TRUE(parse.record.haveBalls.empty());

  const std::string rewritten = GameDataToJson(parse.record);
  EXPECT_EQ(rewritten.find("coins"), std::string::npos);
  EXPECT_EQ(rewritten.find("nested"), std::string::npos);
}

TEST(GameDataRead, TextThatIsNotAJsonObjectFails) {
  // Valid JSON of another kind is refused just like broken text: an array, a number, a string and
  // null. The last entry holds the byte 0xFF, which cannot occur in UTF-8.
  const std::string_view cases[] = {
      "",
      "   ",
      "not json",
      R"({"BestScore":)",
      R"({"BestScore":1} trailing)",
      "[1,2]",
      "42",
      R"("record")",
      "null",
      "{\"skillList\":[\"\xff\"]}",
  };
  for (std::string_view text : cases) {
    std::string error;
    EXPECT_FALSE(GameDataFromJson(text, &error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(GameDataRead, UnusableValueKeepsTheDefaultAndWarnsByKey) {
  // Nesting far deeper than any stack would take if it were walked recursively.
  const std::string deep = std::string(500'000, '[') + std::string(500'000, ']');
  struct Case {
    const char* key;
    std::string value;
  };
  // Ints are refused when they have a fraction or leave the 32-bit range, as 3000000000 does above
  // 2147483647. 1e39 fits a double but is above the largest float, about 3.4e38. A list is taken
  // whole or not at all: in [0,1.5] the good 0 is dropped with the rest, and the default list
  // stays.
  const Case cases[] = {
      {"BestScore", R"("12")"},
      {"BestScore", "1.5"},
      {"BestScore", "3000000000"},
      {"BestScore", "-2147483649"},
      {"BestScore", "1e300"},
      {"BestScore", "true"},
      {"isSoundOn", "1"},
      {"isSoundOn", "null"},
      {"shootSpeed", R"("fast")"},
      {"shootSpeed", "true"},
      {"ballSpeed", "1e39"},
      {"haveBalls", "[0,1.5]"},
      {"haveBalls", "3"},
      {"haveBalls", R"([0,"1"])"},
      {"skillList", R"(["laser",2])"},
      {"skillList", R"({"a":"b"})"},
      // Valid JSON that no double can hold.
      {"BestScore", "1e999"},
      {"BestScore", "-1E+400"},
      {"BestScore", std::string(400, '9')},
      {"shootSpeed", "1e999"},
      {"haveBalls", "[1,1e999]"},
      {"skillList", "[1e999]"},
      {"BestScore", deep},
      {"haveBalls", deep},
      {"skillList", "[" + deep + "]"},
  };
  for (const auto& [key, value] : cases) {
    // The bad value sits between two good keys, so the record shows that reading goes on after it:
    // saveWave becomes 4 and laserLv 6 in every case. Messages print only the first 60 characters
    // because the deep cases are a million long.
    const std::string text =
        std::string(R"({"saveWave":4,")") + key + "\":" + value + R"(,"laserLv":6})";
    const GameDataParse parse = ParseOrFail(text);
    GameData expected;
    expected.saveWave = 4;
    expected.laserLv = 6;
    EXPECT_EQ(parse.record, expected) << text.substr(0, 60);
    ASSERT_EQ(parse.warnings.size(), 1u) << text.substr(0, 60);
    EXPECT_NE(parse.warnings[0].find(key), std::string::npos) << parse.warnings[0];
    EXPECT_LT(parse.warnings[0].size(), 300u) << "a long value is described in a few words";
  }
}

TEST(GameDataRead, OnlyOverflowingNumbersAreRefused) {
  // Inside strings the same text is just text; an underflow reads as zero as JSON readers take it.
  const GameDataParse parse =
      ParseOrFail(R"({"skillList":["1e999","x\"1e999"],"shootSpeed":1e-999,"ballSpeed":-0.0001e3,)"
                  R"("BestScore":1e2,"selectedBall":0.000e999})");
  // The streamed part is evaluated only when the check fails, so warnings[0] is not read while the
  // list is empty.
  EXPECT_TRUE(parse.warnings.empty()) << parse.warnings[0];
  EXPECT_EQ(parse.record.skillList, (std::vector<std::string>{"1e999", "x\"1e999"}));
  EXPECT_EQ(parse.record.shootSpeed, 0.0f);
  EXPECT_EQ(parse.record.ballSpeed, -0.1f);
  // 1e2 is accepted for an int because its value is the whole number 100. In 0.000e999 the digits
  // are all zero, so the huge exponent overflows nothing and the result is 0.
  EXPECT_EQ(parse.record.BestScore, 100);
  EXPECT_EQ(parse.record.selectedBall, 0);
}

TEST(GameDataRead, NumbersConvertWhenNothingIsLost) {
  const GameDataParse parse =
      ParseOrFail(R"({"BestScore":3.0,"haveBalls":[1.0,-0.0],"shootSpeed":2,"ballSpeed":-7,)"
                  R"("selectedBall":2147483647,"selectedTurret":-2147483648})");
  EXPECT_TRUE(parse.warnings.empty());
  // What counts is the value, not its spelling: 3.0 becomes the int 3 and -0.0 becomes 0, while
  // the float fields take the integers 2 and -7.
  EXPECT_EQ(parse.record.BestScore, 3);
  EXPECT_EQ(parse.record.haveBalls, (std::vector<int>{1, 0}));
  EXPECT_EQ(parse.record.shootSpeed, 2.0f);
  EXPECT_EQ(parse.record.ballSpeed, -7.0f);
  EXPECT_EQ(parse.record.selectedBall, 2147483647);
  EXPECT_EQ(parse.record.selectedTurret, -2147483647 - 1);
}

TEST(GameDataSetField, SetsAFieldByName) {
  GameData d;
  std::string error;
  EXPECT_TRUE(SetGameDataField(d, "BestScore", 250, &error)) << error;
  EXPECT_TRUE(SetGameDataField(d, "shootSpeed", 0.5, &error)) << error;
  // The braces build a JSON array of two strings, which replaces the whole list.
  EXPECT_TRUE(SetGameDataField(d, "skillList", {"laser", "shield"}, &error)) << error;
  EXPECT_EQ(d.BestScore, 250);
  EXPECT_EQ(d.shootSpeed, 0.5f);
  EXPECT_EQ(d.skillList, (std::vector<std::string>{"laser", "shield"}));
}

TEST(GameDataSetField, RefusesUnknownNamesAndWrongTypes) {
  // Names are matched with their case, so bestScore is unknown. 4294967296 is 2 to the power 32
  // and would turn into 0 if it were cut to 32 bits instead of refused.
  const std::pair<std::string_view, nlohmann::json> cases[] = {
      {"bestScore", 1},          {"", 1},
      {"BestScore", "250"},      {"isSoundOn", 0},
      {"haveBalls", 3},          {"haveBalls", {1, "2"}},
      {"BestScore", 4294967296}, {"ballSpeed", nullptr},
  };
  for (const auto& [name, value] : cases) {
    // Each case gets a fresh changed record, so a refusal that reset the field to its default, or
    // wrote half a list, would show in the comparison below.
    GameData d = ChangedRecord();
    std::string error;
    EXPECT_FALSE(SetGameDataField(d, name, value, &error)) << name << " = " << value;
    EXPECT_NE(error.find(std::string(name)), std::string::npos) << error;
    EXPECT_EQ(d, ChangedRecord()) << name;
  }
}

TEST(GameDataReset, ResetKeepsOnlyTheNewSkinAndReviewFlags) {
  GameData d = ChangedRecord();
  ResetGameData(d);
  // Both flags are true in the changed record and false by default, so they show what was kept.
  // The rest returns to its default, including the best score and the owned skins.
  GameData expected;
  expected.isNewSkin = true;
  expected.isReviewChecked = true;
  EXPECT_EQ(d, expected);
}

TEST(GameDataReset, DeleteUnResetDataClearsOnlyWhatResetKeeps) {
  GameData d = ChangedRecord();
  DeleteUnResetData(d);
  // Six fields go back to their defaults and the others keep their changed values, among them
  // isSoundBGMOn, isNewSkin and the watched advertisements.
  GameData expected = ChangedRecord();
  expected.isSoundOn = true;
  expected.selectedBall = 0;
  expected.haveBalls = {0, 15, 16, 17};
  expected.selectedTurret = 0;
  expected.haveTurrets = {0, 1, 2, 3, 4, 5, 6};
  expected.BestScore = 0;
  EXPECT_EQ(d, expected);
}

// Both ends are included, so Range(1, 9) has nine values; a first above last gives an empty list.
std::vector<int> Range(int first, int last) {
  std::vector<int> values;
  for (int i = first; i <= last; ++i) values.push_back(i);
  return values;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GameDataCloudRestore, RestoresScoreAndEarnedSkins) {
  struct Case {
    std::string_view text;
    int bestScore;
    std::vector<int> gained;
  };
  // The rows fit one skin per 20 points, skin n coming at 20 * (n + 1): 45 has passed 40 and gains
  // skin 1, 219 has passed 200 and gains up to 9. From 220 on the next skin comes along too, so
  // 220 gains 10 and 11, and 259 gains 11 and 12.
  const Case cases[] = {
      {"19", 19, {}},
      {"20", 20, {}},
      {"45", 45, {1}},
      {"+45", 45, {1}},
      {"219", 219, Range(1, 9)},
      {"220", 220, Concat(Range(1, 10), {11})},
      {"259", 259, Range(1, 12)},
      {"300", 300, Range(1, 14)},  // the score skins 11 to 14 are owned already
      {"379", 379, Range(1, 14)},  // no skin past 17, and 15 to 17 are owned from the start
      {"439", 439, Range(1, 14)},  // step 20 is the last one allowed
      {"440", 440, Range(1, 14)},  // step 21 ends the restore
      {"500", 500, Range(1, 14)},
      {"0", 0, {}},
      {"-5", -5, {}},
      {"-2147483648", -2147483647 - 1, {}},
      {"2147483647", 2147483647, Range(1, 14)},
  };
  for (const auto& [text, bestScore, gained] : cases) {
    GameData d;
    d.BestScore = std::numeric_limits<int>::min();  // every case is at or above the local score
    // Only the lowest score equals the local one and so changes nothing.
    ASSERT_EQ(ApplyCloudBestScore(d, text), bestScore != d.BestScore) << text;
    GameData expected;
    expected.BestScore = bestScore;
    expected.haveBalls = Concat(expected.haveBalls, gained);
    EXPECT_EQ(d, expected) << text;
  }
}

TEST(GameDataCloudRestore, NeverLowersTheLocalBestScore) {
  // A score of 100 would bring skins 1 to 4, none of which this record owns, so a merge that
  // ignored the local best would show in haveBalls as well as in the score.
  GameData d = ChangedRecord();
  d.BestScore = 100;
  const GameData before = d;
  EXPECT_FALSE(ApplyCloudBestScore(d, "99"));
  EXPECT_FALSE(ApplyCloudBestScore(d, "-100"));
  EXPECT_EQ(d, before);
  // An equal score is this device's own: nothing comes again.
  EXPECT_FALSE(ApplyCloudBestScore(d, "100"));
  EXPECT_EQ(d, before);
}

// A skin the player already owns, unlocked by an advertisement or not, is never appended again:
// a second entry would sit at a position never watched and lock the skin once more.
TEST(GameDataCloudRestore, AddsOnlySkinsNotOwnedYet) {
  struct Case {
    std::vector<int> owned;
    int localBest;
    std::string_view text;
    std::vector<int> after;
  };
  // In the second row a score of 100 is worth skins 1 to 4; 3 is owned, so 1, 2 and 4 are appended
  // after it. Existing entries keep their positions, which matters because watchedAds refers to
  // positions in haveBalls and not to skin numbers.
  const Case cases[] = {
      {{0, 15, 16, 17, 1, 2, 3}, 70, "100", {0, 15, 16, 17, 1, 2, 3, 4}},
      {{0, 15, 16, 17, 3}, 0, "100", {0, 15, 16, 17, 3, 1, 2, 4}},
      {{0, 15, 16, 17, 11, 12},
       0,
       "260",
       Concat({0, 15, 16, 17, 11, 12}, Concat(Range(1, 10), {13}))},
      // An equal score brings nothing new: this device reached it itself.
      {{0, 15, 16, 17}, 100, "100", {0, 15, 16, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameData d;
    d.haveBalls = c.owned;
    d.watchedAds = {4};  // the fifth entry was unlocked by an advertisement
    d.BestScore = c.localBest;
    ApplyCloudBestScore(d, c.text);
    EXPECT_EQ(d.haveBalls, c.after);
    EXPECT_EQ(d.watchedAds, std::vector<int>{4});
  }
}

TEST(GameDataCloudRestore, RefusesTextThatIsNotADecimalInteger) {
  // The last entry is given an explicit length of 3 so that the zero byte counts as part of the
  // text instead of ending it. Its literal is split because \05 would be read as a single octal
  // escape.
  const std::string_view cases[] = {
      "",
      "abc",
      "12x",
      " 5",
      "5 ",
      "-",
      "+",
      "+-5",
      "--5",
      "1e3",
      "0x10",
      "4.0",
      "2147483648",
      "-2147483649",
      std::string_view("4\0"
                       "5",
                       3),
  };
  for (std::string_view text : cases) {
    GameData d = ChangedRecord();
    EXPECT_FALSE(ApplyCloudBestScore(d, text)) << text;
    EXPECT_EQ(d, ChangedRecord()) << text;
  }
}

}  // namespace
