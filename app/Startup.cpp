/*
 * Sets up logging, the random seed and the data directory before building the scene, so that code
 * run while building or starting it already finds them in place.
 */
#include "app/Startup.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/startup_trace.h"
#include "scene/GameScene.h"

bool StartEngine(gf::Engine& engine, const std::filesystem::path& dataDir, uint64_t seed,
                 const std::function<bool()>& beforeStart) {
  gf::Log::SetCapture(true);
  gf::Log::SetEchoLevel(gf::LogLevel::Warning);
  gf::Rng().Seed(seed);
  engine.persistentDataPath = dataDir;
  BuildGameScene(engine.scene());
  gf::StartupMark("scene built");
  // Stopping here leaves the scene built but not started.
  if (!beforeStart()) return false;
  gf::StartupMark("games service set up");
  engine.StartScene();
  gf::StartupMark("scene started");
  return true;
}
