#include "platform/log.h"

#include "platform/utf8.h"

#include <cstdint>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace gf {

namespace {

// A runner that never takes its lines must not grow the buffer without bound; past this many the
// newest lines are counted instead of kept, and the count is reported with the next take.
constexpr size_t kMaxCapturedLines = 100000;

std::shared_ptr<spdlog::logger> MakeLogger() {
  // Not registered with spdlog, so nothing else can reconfigure or replace it.
  auto logger = std::make_shared<spdlog::logger>(
      "glimmerfort", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  logger->set_pattern("%H:%M:%S.%e [%l] %v");
  logger->set_level(spdlog::level::trace);  // the echo level is applied here, not by spdlog
  return logger;
}

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger = MakeLogger();
  bool capture = false;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
  std::vector<LogLine> captured;
  size_t dropped = 0;
  std::shared_ptr<spdlog::logger> file;  // null: no log file
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::err;
}

// One message is one line on stderr, whatever the text holds.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

}  // namespace

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "error";
}

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.echo && level >= s.echoLevel) s.logger->log(ToSpdlog(level), "{}", OneLine(text));
  if (s.file) s.file->log(ToSpdlog(level), "{}", OneLine(ValidUtf8(text)));
  if (!s.capture) return;
  if (s.captured.size() >= kMaxCapturedLines) {
    ++s.dropped;
    return;
  }
  s.captured.push_back({level, ValidUtf8(text)});
}

void Log::SetCapture(bool capture) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capture = capture;
}

bool Log::capturing() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.capture;
}

std::vector<LogLine> Log::TakeCaptured() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<LogLine> lines;
  lines.swap(s.captured);
  if (s.dropped > 0) {
    lines.push_back({LogLevel::Warning, std::to_string(s.dropped) +
                                            " log lines dropped: the capture buffer was full"});
    s.dropped = 0;
  }
  return lines;
}

void Log::SetEchoLevel(LogLevel min) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echoLevel = min;
}

LogLevel Log::echoLevel() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.echoLevel;
}

void Log::SetQuiet(bool quiet) {
  SetEchoLevel(quiet ? LogLevel::Warning : LogLevel::Info);
}

void Log::SetEchoEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = enabled;
}

bool Log::KeepInFile(const std::filesystem::path& file, std::string* error) {
  std::shared_ptr<spdlog::logger> logger;
  try {
    // The last files kept are the previous runs', not pieces of one run: turn over at opening.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        file.string(), kLogFileBytes, kLogFilesKept - 1, /*rotate_on_open=*/true);
    logger = std::make_shared<spdlog::logger>("glimmerfort-file", std::move(sink));
  } catch (const spdlog::spdlog_ex& e) {
    if (error) *error = e.what();
    return false;
  }
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
  logger->set_level(spdlog::level::trace);
  // A warning is what a bug report needs: on disk at once, should the game die next.
  logger->flush_on(spdlog::level::warn);
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) s.file->flush();
  s.file = std::move(logger);
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) s.file->flush();
  s.file.reset();
}

}  // namespace gf
