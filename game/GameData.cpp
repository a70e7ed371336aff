#include "game/GameData.h"

#include "platform/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using OrderedJson = nlohmann::ordered_json;

OrderedJson ToJson(bool value, const char*, std::vector<std::string>*) {
  return value;
}
OrderedJson ToJson(int value, const char*, std::vector<std::string>*) {
  return value;
}

// A non-finite value earns a warning but is still passed on. The conversion goes through
// gf::ShortestFloat because JSON numbers here are doubles: 0.8f simply widened would be saved as
// 0.800000011920929.
OrderedJson ToJson(float value, const char* name, std::vector<std::string>* warnings) {
  if (!std::isfinite(value) && warnings)
    warnings->push_back(std::string("record field \"") + name +
                        "\" is not a finite number; written as 0");
  return gf::ShortestFloat(value);
}

template <typename Element>
OrderedJson ToJson(const std::vector<Element>& values, const char*, std::vector<std::string>*) {
  // Starting from array() keeps an empty list as []; a default-constructed value would be saved as
  // null.
  OrderedJson list = OrderedJson::array();
  for (const Element& value : values) list.push_back(value);
  return list;
}

// Leaves `field` as it is (the default, for a fresh record) when the value does not fit it.
template <typename T>
void ReadField(const nlohmann::json& object, const char* name, T& field,
               std::vector<std::string>& warnings) {
  const auto found = object.find(name);
  if (found == object.end()) return;
  std::string why;
  if (!gf::ReadJsonValue(*found, field, &why))
    warnings.push_back(std::string("record key \"") + name + "\": " + why +
                       "; keeping the default");
}

// No list the game keeps comes near this length; a longer one comes from an edited or damaged
// save, and carried whole it would cost its length again at every start and every save.
constexpr size_t kMaxListEntries = 10'000;

template <typename Element>
void ReadField(const nlohmann::json& object, const char* name, std::vector<Element>& field,
               std::vector<std::string>& warnings) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_array() || found->size() <= kMaxListEntries) {
    ReadField<std::vector<Element>>(object, name, field, warnings);
    return;
  }
  const nlohmann::json head(found->begin(), found->begin() + kMaxListEntries);
  const nlohmann::json cut = {{name, head}};
  ReadField<std::vector<Element>>(cut, name, field, warnings);
  warnings.push_back(std::string("record key \"") + name + "\" holds " +
                     std::to_string(found->size()) + " entries; keeping the first " +
                     std::to_string(kMaxListEntries));
}

template <typename T>
bool AssignField(T& field, const char* name, const nlohmann::json& value, std::string* error) {
  std::string why;
  if (gf::ReadJsonValue(value, field, &why)) return true;
  if (error) *error = std::string("record field \"") + name + "\": " + why;
  return false;
}

// Decimal digits with an optional sign and nothing else, within int range.
std::optional<int> ParseDecimalInt(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // An empty text or a lone sign ends here, so text.front() below has a character to read.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
  // from_chars takes '-' but not '+'; keeping the '-' lets INT_MIN through.
  const char* first = text.front() == '+' ? text.data() + 1 : text.data();
  const char* last = text.data() + text.size();
  int value = 0;
  // Digits alone can still overflow: "2147483648" sets ec and is refused, while "-2147483648"
  // passes.
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

constexpr int kScorePerRestoreStep = 20;
constexpr int kLastRestoreStep = 20;
constexpr int kLastBallSkin = 17;

struct ScoreSkin {
  int score;
  int skin;
};
// Complements RestoreStepSkins, whose loop stops one step short: at 220 points it reaches skin 10
// and this table adds 11. At 260 the loop reaches 12 and the table adds 11, 12 and 13, so 11 and
// 12 are then listed twice.
constexpr ScoreSkin kScoreSkins[] = {{220, 11}, {240, 12}, {260, 13}, {280, 14}};

// A restored skin the player owns already keeps its one entry: a second entry would sit at a
// position never watched and ask for the advertisement again.
void GrantRestoredSkin(GameData& data, int skin) {
  if (std::find(data.haveBalls.begin(), data.haveBalls.end(), skin) == data.haveBalls.end())
    data.haveBalls.push_back(skin);
}

// One skin per 20 points, as the game handed them out. Returns false when the score runs past
// the last step: the restore ends there, and such a player already holds the score skins.
bool RestoreStepSkins(GameData& data) {
  const int steps = data.BestScore / kScorePerRestoreStep;
  for (int step = 1; step < steps; ++step) {
    if (step > kLastRestoreStep) return false;
    if (step <= kLastBallSkin) GrantRestoredSkin(data, step);
  }
  return true;
}

void RestoreScoreSkins(GameData& data) {
  for (const ScoreSkin& reward : kScoreSkins)
    if (data.BestScore >= reward.score) GrantRestoredSkin(data, reward.skin);
}

}  // namespace

OrderedJson GameDataToJsonValue(const GameData& data, std::vector<std::string>* warnings) {
  OrderedJson object = OrderedJson::object();
#define GF_WRITE_GAME_DATA_FIELD(type, name, ...) \
  object[#name] = ToJson(data.name, #name, warnings);
  GAME_DATA_FIELDS(GF_WRITE_GAME_DATA_FIELD)
#undef GF_WRITE_GAME_DATA_FIELD
  return object;
}

std::string GameDataToJson(const GameData& data, std::vector<std::string>* warnings) {
  // Replacing bad UTF-8 in a list entry beats throwing away the whole save.
  return GameDataToJsonValue(data, warnings)
      .dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<GameDataParse> GameDataFromJson(std::string_view text, std::string* error) {
  nlohmann::json root;
  std::string why;
  if (!gf::ParseJsonText(text, root, &why)) {
    if (error) *error = "the record is not valid JSON: " + why;
    return std::nullopt;
  }
  if (!root.is_object()) {
    if (error) *error = std::string("the record is a JSON ") + root.type_name() + ", not an object";
    return std::nullopt;
  }
  GameDataParse parse;
#define GF_READ_GAME_DATA_FIELD(type, name, ...) \
  ReadField(root, #name, parse.record.name, parse.warnings);
  GAME_DATA_FIELDS(GF_READ_GAME_DATA_FIELD)
#undef GF_READ_GAME_DATA_FIELD
  return parse;
}

bool SetGameDataField(GameData& data, std::string_view fieldName, const nlohmann::json& value,
                      std::string* error) {
#define GF_SET_GAME_DATA_FIELD(type, name, ...) \
  if (fieldName == #name) return AssignField(data.name, #name, value, error);
  GAME_DATA_FIELDS(GF_SET_GAME_DATA_FIELD)
#undef GF_SET_GAME_DATA_FIELD
  if (error) *error = "no record field named \"" + std::string(fieldName) + "\"";
  return false;
}

void ResetGameData(GameData& data) {
  // Starting from a fresh record means a field added later is reset without a change here; one
  // that must survive has to be copied across by hand.
  GameData fresh;
  fresh.isNewSkin = data.isNewSkin;
  fresh.isReviewChecked = data.isReviewChecked;
  data = std::move(fresh);
}

void DeleteUnResetData(GameData& data) {
  // The reverse approach to a reset: only the fields named here go back to their defaults, so a
  // newly added one stays untouched until it is listed.
  const GameData defaults;
  data.isSoundOn = defaults.isSoundOn;
  data.selectedBall = defaults.selectedBall;
  data.haveBalls = defaults.haveBalls;
  data.selectedTurret = defaults.selectedTurret;
  data.haveTurrets = defaults.haveTurrets;
  data.BestScore = defaults.BestScore;
}

bool ApplyCloudBestScore(GameData& data, std::string_view text) {
  const std::optional<int> score = ParseDecimalInt(text);
  // An equal score is one this device reached itself, with its skins.
  if (!score || *score <= data.BestScore) return false;
  data.BestScore = *score;
  if (RestoreStepSkins(data)) RestoreScoreSkins(data);
  return true;
}

std::string LargerBestScoreText(std::string_view cloudText, const std::string& localText) {
  const std::optional<int> cloud = ParseDecimalInt(cloudText);
  const std::optional<int> local = ParseDecimalInt(localText);
  if (cloud && (!local || *cloud > *local)) return std::string(cloudText);
  return localText;
}
