#include "platform/startup_trace.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace gf {

namespace {

using Clock = std::chrono::steady_clock;

double ProcessorMilliseconds() {
  timespec processor{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &processor);
  return static_cast<double>(processor.tv_sec) * 1e3 +
         static_cast<double>(processor.tv_nsec) * 1e-6;
}

// When the program was started: its static data is set up once the system has loaded it and its
// libraries, work done on one thread, so the processor time spent by then is how long that took
// (less any wait for the disk).
const Clock::time_point g_programStart =
    Clock::now() - std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double, std::milli>(ProcessorMilliseconds()));

}  // namespace

bool StartupTraced() {
  static const bool wanted = [] {
    const char* v = std::getenv("GLIMMERFORT_STARTUP_TRACE");
    return v && *v && std::string(v) != "0";
  }();
  return wanted;
}

double MillisecondsSinceProgramStart() {
  return std::chrono::duration<double, std::milli>(Clock::now() - g_programStart).count();
}

void StartupMark(std::string_view what) {
  if (!StartupTraced()) return;
  // One write a line, so that marks from two threads do not mix.
  std::fprintf(stderr, "start-up: %7.1f ms (processor %7.1f ms) %.*s\n",
               MillisecondsSinceProgramStart(), ProcessorMilliseconds(),
               static_cast<int>(what.size()), what.data());
}

}  // namespace gf
