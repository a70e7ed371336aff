// The engine: owns the running scene and runs its frames in one fixed order.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/scene.h"

namespace gf {

class Engine {
 public:
  Engine();
  ~Engine();

  Scene& scene() { return *scene_; }

  // Runs the start callbacks of the loaded scene, so the first input meets a started game.
  void StartScene();
  // One frame of `realSeconds`: input is already latched by the caller.
  void RunFrame(double realSeconds);
  // The app goes to the background (true) or returns (false).
  void SendApplicationPause(bool paused);
  // The app quits: behaviours are told, then the caller stops running frames.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  // Asks the app to quit at the end of this frame (the game's quit control, the back key).
  void RequestQuit() { quitRequested_ = true; }

  static Engine& Current();

  // The app's persistent data directory (the save file lives here).
  std::filesystem::path persistentDataPath;
  // Where the player's settings and the files that can be made again (the driver's cache) go;
  // empty: in the data directory.
  std::filesystem::path settingsPath;
  std::filesystem::path cachePath;
  const std::filesystem::path& settingsDirectory() const {
    return settingsPath.empty() ? persistentDataPath : settingsPath;
  }
  const std::filesystem::path& cacheDirectory() const {
    return cachePath.empty() ? persistentDataPath : cachePath;
  }

 private:
  std::unique_ptr<Scene> scene_;
  bool quitRequested_ = false;
  bool quitSent_ = false;
};

}  // namespace gf
