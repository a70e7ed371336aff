// The player's comfort settings, kept in a small file of their own beside the save file, so the
// save file's record stays exactly as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// One list of the switches, each false by default, giving the struct and its JSON:
// reducedMotion: camera shakes keep their timing but do not move the view;
// fullscreen: the window fills the screen (F11 or Alt+Enter switch it).
#define GF_SETTINGS_FIELDS(X) \
  X(reducedMotion)            \
  X(fullscreen)

struct Settings {
#define GF_SETTING_FIELD(name) bool name = false;
  GF_SETTINGS_FIELDS(GF_SETTING_FIELD)
#undef GF_SETTING_FIELD
};

inline constexpr const char* kSettingsFileName = "m_Glimmerfort_settings.json";

// The settings in `text`; nullopt with a reason in `error` when it is not a settings object.
// Unknown keys are ignored; missing ones keep their defaults.
std::optional<Settings> SettingsFromJson(const std::string& text, std::string* error);
std::string SettingsToJson(const Settings& settings);

// The settings kept in `dataDir`. No file gives the defaults; a damaged one, or anything but a
// file in its place, gives the defaults with a warning in the log (a damaged file is replaced at
// the next save). An empty `dataDir` means none.
Settings LoadSettings(const std::filesystem::path& dataDir);
// Writes the settings file atomically; a failure is logged and the settings stay in memory.
void SaveSettings(const std::filesystem::path& dataDir, const Settings& settings);
