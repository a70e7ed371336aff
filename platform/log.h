// The game's log: one line per message on stderr, a capture buffer for the scenario runner, and a
// file a player can send with a bug report.
//
// stdout belongs to the runner's JSON lines, so nothing here ever writes to it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

enum class LogLevel { Info, Warning, Error };

// The level's name as the runner reports it: "info", "warning" or "error".
const char* LevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;  // always valid UTF-8
};

class Log {
 public:
  // Writes one message at the given level.
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Capturing keeps every message (of any level) until `TakeCaptured`. Off at start.
  static void SetCapture(bool capture);
  static bool capturing();
  // Returns the lines written since the last call and clears them.
  static std::vector<LogLine> TakeCaptured();

  // Only messages at or above `min` are echoed to stderr. Info at start.
  static void SetEchoLevel(LogLevel min);
  static LogLevel echoLevel();
  // Quiet mode, for headless runs: echoes warnings and errors only.
  static void SetQuiet(bool quiet);
  // Turns the stderr echo off altogether (tests that provoke warnings); capture is unaffected.
  static void SetEchoEnabled(bool enabled);

  // From now on every message, whatever the echo level, also goes to `file`: each run starts a
  // new one and the files of the runs before are kept as "<stem>.1<ext>", "<stem>.2<ext>"
  // (kLogFilesKept in all); a very long run turns them over at kLogFileBytes. False with a reason
  // when the file cannot be opened: the game goes on without it.
  static bool KeepInFile(const std::filesystem::path& file, std::string* error);
  // Flushes and closes the file; messages go to stderr and the capture only.
  static void CloseFile();
  static constexpr size_t kLogFilesKept = 3;
  static constexpr size_t kLogFileBytes = 2 << 20;
};

}  // namespace gf
