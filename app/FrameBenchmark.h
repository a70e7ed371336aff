// The window's frame-time benchmark: a scripted scene set up without drawing, then a number of
// frames drawn and timed one by one.
#pragma once

#include <iosfwd>
#include <string>

class ScenarioRunner;
namespace gf::desktop {
class Frontend;
}

// Runs every command of `script` with the window showing nothing, then `frames` frames drawn at
// the simulated clock, each timed from its start until the window has shown it. Writes one JSON
// line: the frame count, the median and 99th-percentile frame times in milliseconds, the frames
// per second at the median, the median processor time of a frame (all threads), when the first
// frame was drawn, the size the frames were drawn at (a window too large for the screen is
// shrunk, and that is said on `err`), and the machine with its load at the start. Returns the
// exit status.
int RunFrameBenchmark(const std::string& script, int frames, ScenarioRunner& runner,
                      gf::desktop::Frontend& window, std::ostream& out, std::ostream& err);
