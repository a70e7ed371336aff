// Running the game in a window: the player plays it, or a script plays it at the simulated
// clock while the window shows every frame.
#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

struct Options;
struct ReplayHost;
class ReplayRecorder;
namespace gf {
class Engine;
}

// What the GL driver made (the compiled shaders, the sky's backdrop), kept in the cache folder.
inline constexpr const char* kDriverCacheName = "driver-cache.bin";

// The window's icon, a PNG drawn from the menu's icon at build time.
std::string_view WindowIconPng();

// Whether a window can be opened here; if not, says so on `err` with what to run instead.
bool WindowPossible(std::ostream& err);

// Runs the game in a window until it quits; returns the exit status. With --script or --frames
// the game runs at the simulated clock and the player's input is ignored.
int RunWindowed(const Options& o, gf::Engine& engine, ReplayRecorder* recorder, std::istream& in,
                std::ostream& out, std::ostream& err);

// Plays a replay back in a window at the recorded pace; returns `play`'s status.
int PlayReplayInWindow(gf::Engine& engine, const std::function<int(const ReplayHost&)>& play,
                       std::ostream& err);
