#include "platform/log.h"

#include <cstdint>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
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

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 if it is malformed
// (overlong forms, surrogates and code points past U+10FFFF count as malformed).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

// The runner writes captured lines as JSON, which must be valid UTF-8; a text cut in the middle
// of a character would otherwise break the whole report.
std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD replacement character
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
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

}  // namespace gf
