// Starting the game's scene: shared by every program that runs it (the desktop's and the page's).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace gf {
class Engine;
}

// Builds the scene over `dataDir` and starts it. `beforeStart` runs in between (settings the
// first frame must already see, the games service the sign-in at start uses); false stops it.
bool StartEngine(gf::Engine& engine, const std::filesystem::path& dataDir, uint64_t seed,
                 const std::function<bool()>& beforeStart);
