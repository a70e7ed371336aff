// The player's comfort settings, kept in a small file of their own beside the save file, so the
// save file's record stays exactly as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// X(type, name, default): the struct, the file's keys and the state's keys come from this list.
#define SETTINGS_FIELDS(X)                                                                       \
  X(bool, reducedMotion, false)  /* no shakes, warp streaks, turning sky, bobbing or blinking */ \
  X(std::string, language, "en") /* "en" or "ko": the language of every shown text */            \
  X(float, textScale, 1.0f)      /* 1 to 1.5: how much larger every interface text is drawn */   \
  X(bool, fullscreen, false)     /* the window fills the screen (F11 or Alt+Enter switch it) */  \
  X(bool, colourSafe, false)     /* colours and marks that stay apart for colour-blind eyes */

struct Settings {
#define SETTINGS_FIELD(type, name, value) type name = value;
  SETTINGS_FIELDS(SETTINGS_FIELD)
#undef SETTINGS_FIELD
};

inline constexpr const char* kSettingsFileName = "m_Glimmerfort_settings.json";

// The settings in `text`; nullopt with a reason in `error` when it is not a settings object or
// a known key holds a value of the wrong kind. Unknown keys are ignored; missing ones keep their
// defaults.
std::optional<Settings> SettingsFromJson(const std::string& text, std::string* error);
std::string SettingsToJson(const Settings& settings);

// The settings kept in `dataDir`. No file gives the defaults; a damaged one, or anything but a
// file in its place, gives the defaults with a warning in the log (a damaged file is replaced at
// the next save). An empty `dataDir` means none.
Settings LoadSettings(const std::filesystem::path& dataDir);
// Writes the settings file atomically; a failure is logged and the settings stay in memory.
void SaveSettings(const std::filesystem::path& dataDir, const Settings& settings);
// Loads the settings of `dataDir`, lets `change` alter them and saves them again.
template <class F>
void UpdateSettings(const std::filesystem::path& dataDir, F&& change) {
  Settings settings = LoadSettings(dataDir);
  change(settings);
  SaveSettings(dataDir, settings);
}
