// Where the time to the first frame goes. With GLIMMERFORT_STARTUP_TRACE set in the environment,
// every mark prints one line on stderr: "start-up: <ms since the program started> (processor <ms
// of all its threads>) <what>".
// Without it a mark costs a look at one flag.
#pragma once

#include <string_view>

namespace gf {

// Milliseconds since the program was started, its loading by the system included.
double MillisecondsSinceProgramStart();

// Notes that `what` has just finished (or begun), from any thread.
void StartupMark(std::string_view what);

// Whether marks are printed (a caller may then wait for work in flight to time it honestly).
bool StartupTraced();

}  // namespace gf
