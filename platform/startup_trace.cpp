#include "platform/startup_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace gf {

namespace {

using Clock = std::chrono::steady_clock;

// Set while the program is loaded, before `main` runs.
const Clock::time_point g_programStart = Clock::now();

bool TraceWanted();

}  // namespace

bool StartupTraced() {
  return TraceWanted();
}

namespace {

bool TraceWanted() {
  static const bool wanted = [] {
    const char* v = std::getenv("GLIMMERFORT_STARTUP_TRACE");
    return v && *v && std::string(v) != "0";
  }();
  return wanted;
}

}  // namespace

double MillisecondsSinceProgramStart() {
  return std::chrono::duration<double, std::milli>(Clock::now() - g_programStart).count();
}

void StartupMark(std::string_view what) {
  if (!TraceWanted()) return;
  // One write a line, so that marks from two threads do not mix.
  std::fprintf(stderr, "start-up: %7.1f ms %.*s\n", MillisecondsSinceProgramStart(),
               static_cast<int>(what.size()), what.data());
}

}  // namespace gf
