/*
 * Turns the player's settings into JSON text and back, and keeps that text in a file in the data
 * directory. Loading runs from path to text to parsed object to Settings, and a failure at any
 * step ends in a full set of defaults, so callers have no error to handle. Saving runs the other
 * way and reports failure only in the log.
 */
#include "game/Settings.h"

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/storage.h"

using gf::Log;

// `error` is written through without a check, so it must point to a string. It is set only on
// failure.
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
  bool valid = true;
  // After the first bad value the remaining calls return at once, so `error` names the first
  // offender. A number is not a boolean here: a value of 1 for a true-or-false key rejects the
  // whole text, not just that key.
  auto read = [&](const char* name, bool* field) {
    const auto it = parsed.find(name);
    if (!valid || it == parsed.end()) return;
    if (!it->is_boolean()) {
      *error = std::string(name) + " must be true or false";
      valid = false;
      return;
    }
    *field = it->get<bool>();
  };
#define GF_READ_SETTING(name) read(#name, &settings.name);
  GF_SETTINGS_FIELDS(GF_READ_SETTING)
#undef GF_READ_SETTING
  if (!valid) return std::nullopt;
  return settings;
}

std::string SettingsToJson(const Settings& settings) {
  // The ordered type keeps keys in the order they are inserted; plain nlohmann::json would sort
  // them by name.
  nlohmann::ordered_json out;
#define GF_WRITE_SETTING(name) out[#name] = settings.name;
  GF_SETTINGS_FIELDS(GF_WRITE_SETTING)
#undef GF_WRITE_SETTING
  return out.dump();
}

Settings LoadSettings(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return {};
  const auto path = gf::JoinDataPath(dataDir, kSettingsFileName);
  if (!path) return {};
  // A missing file returns without a warning, since having none yet is normal. Anything else that
  // is not a regular file is reported and never opened.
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
  // A failed read and a failed parse both leave `settings` empty with the reason in `error`, so
  // the single check below covers both.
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
  // The test of `path` comes first, so an empty one is never dereferenced; `error` is still blank
  // in that case, hence the separate message.
  if (!path || !gf::WriteTextFileAtomic(*path, SettingsToJson(settings), &error))
    Log::Warning("settings not saved: " + (path ? error : "bad file name"));
}
