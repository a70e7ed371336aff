#include "game/Settings.h"

#include <nlohmann/json.hpp>

#include "game/TextCatalogue.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/ui.h"

using gf::Log;

namespace {

// Each known key must hold its own kind of value; one that does not makes the file damaged.
bool ReadField(const nlohmann::json& parsed, const char* key, bool& field, std::string* error) {
  const auto it = parsed.find(key);
  if (it == parsed.end()) return true;
  if (!it->is_boolean()) {
    *error = std::string(key) + " must be true or false";
    return false;
  }
  field = it->get<bool>();
  return true;
}

bool ReadField(const nlohmann::json& parsed, const char* key, std::string& field,
               std::string* error) {
  const auto it = parsed.find(key);
  if (it == parsed.end()) return true;
  if (!it->is_string() || !LanguageFromCode(it->get<std::string>())) {
    *error = std::string(key) + " must be \"en\" or \"ko\"";
    return false;
  }
  field = it->get<std::string>();
  return true;
}

bool ReadField(const nlohmann::json& parsed, const char* key, float& field, std::string* error) {
  const auto it = parsed.find(key);
  if (it == parsed.end()) return true;
  if (!it->is_number() || !(it->get<double>() >= gf::kMinUiTextScale) ||
      !(it->get<double>() <= gf::kMaxUiTextScale)) {
    *error = std::string(key) + " must be a number from 1 to 1.5";
    return false;
  }
  field = it->get<float>();
  return true;
}

}  // namespace

std::optional<Settings> SettingsFromJson(const std::string& text, std::string* error) {
  nlohmann::json parsed;
  std::string why;
  if (!gf::ParseJsonText(text, parsed, &why)) {
    *error = "not JSON: " + why;
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    *error = "not a JSON object";
    return std::nullopt;
  }
  Settings settings;
#define SETTINGS_FIELD(type, name, value) \
  if (!ReadField(parsed, #name, settings.name, error)) return std::nullopt;
  SETTINGS_FIELDS(SETTINGS_FIELD)
#undef SETTINGS_FIELD
  return settings;
}

std::string SettingsToJson(const Settings& settings) {
  nlohmann::ordered_json out;
#define SETTINGS_FIELD(type, name, value) out[#name] = settings.name;
  SETTINGS_FIELDS(SETTINGS_FIELD)
#undef SETTINGS_FIELD
  return out.dump();
}

Settings LoadSettings(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return {};
  const auto path = gf::JoinDataPath(dataDir, kSettingsFileName);
  if (!path) return {};
  switch (gf::KindOfPath(*path)) {
    case gf::PathKind::Missing:
      return {};
    case gf::PathKind::Other:
      Log::Warning("settings file " + path->string() +
                   " is not a regular file; using the default settings");
      return {};
    case gf::PathKind::RegularFile:
      break;
  }
  std::string error;
  std::optional<Settings> settings;
  if (auto text = gf::ReadTextFile(*path, &error)) settings = SettingsFromJson(*text, &error);
  if (!settings) {
    Log::Warning("settings file is damaged (" + error + "); using the default settings");
    return {};
  }
  return *settings;
}

void SaveSettings(const std::filesystem::path& dataDir, const Settings& settings) {
  if (dataDir.empty()) return;
  const auto path = gf::JoinDataPath(dataDir, kSettingsFileName);
  std::string error;
  if (!path || !gf::WriteTextFileAtomic(*path, SettingsToJson(settings), &error))
    Log::Warning("settings not saved: " + (path ? error : "bad file name"));
}
