#include "app/Windowed.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <thread>

#include "app/FrameBenchmark.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/ScenarioRunner.h"
#include "game/Settings.h"
#include "gf_window_icon.h"
#include "look/GameLook.h"
#include "platform/audio.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scene/PresentationScene.h"
#include "standins/LocalAds.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLongestFrame = 0.1;  // a stall (a dragged window) must not fling the game ahead

// Steps the game by the time from one frame's start to the next, so presenting and sleeping are
// counted too. After a stall of 0.25 s the game gets 0.1 s and the rest is dropped.
void PlayInteractively(gf::Engine& engine, gf::desktop::Frontend& window) {
  auto last = Clock::now();
  while (!engine.quitRequested()) {
    const auto frameStart = Clock::now();
    if (!window.PollEvents()) break;
    const double seconds =
        std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0, kLongestFrame);
    last = frameStart;
    engine.RunFrame(seconds);
    window.Present(seconds);
    // Without vertical sync the swap does not wait; the game's wanted rate still holds.
    const int rate = engine.scene().clock().targetFrameRate;
    // At a wanted rate of 50 the budget is 0.02 s, so a frame that took 0.015 s sleeps for the
    // other 0.005 s. A rate of zero or less falls back to 60, which also keeps the division valid.
    const auto budget = std::chrono::duration<double>(1.0 / (rate > 0 ? rate : 60));
    const auto spent = Clock::now() - frameStart;
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
  // Reached whether the game asked to quit or the window ended the loop, so both ways out go
  // through Quit.
  engine.Quit();
}

int PlayScripted(const Options& o, gf::Engine& engine, gf::desktop::Frontend& window,
                 ReplayRecorder* recorder, std::istream& in, std::ostream& out, std::ostream& err) {
  ScenarioRunner runner(engine);
  if (recorder) recorder->Attach(runner);
  runner.SetAfterFrame([&] {
    if (!window.PollEvents()) engine.RequestQuit();
    window.Present(ScenarioRunner::kFrameSeconds);
  });
  runner.SetScreenRects([&](const gf::GameObject& object) { return window.ScreenRectOf(object); });
  runner.SetScreenshot([&](const std::string& file, std::string* error) {
    return window.SaveScreenshot(file, error);
  });
  if (o.benchFrames) return RunFrameBenchmark(o.script, *o.benchFrames, runner, window, out, err);
  if (o.script.empty()) {
    for (int i = 0; i < o.frames.value_or(0) && !runner.stopped(); ++i) runner.RunFrame();
    runner.Finish();
    return 0;
  }
  return runner.RunScript(o.script, in, out, err);
}

// The one line for a window that did not open; without a display, with what to run instead.
void SayNoWindow(std::ostream& err, const std::string& why) {
  err << "glimmerfort: " << why;
  if (why.starts_with(gf::desktop::kNoDisplay))
    err << "; run it in a virtual display with xvfb-run -a -s \"-screen 0 720x1280x24\" "
           "glimmerfort, or without a window with --headless --bot";
  err << "\n";
}

// The window on `engine`'s scene, or null once the reason is said on `err`.
std::unique_ptr<gf::desktop::Frontend> OpenWindow(gf::Engine& engine,
                                                  gf::desktop::WindowSettings settings,
                                                  std::ostream& err) {
  settings.iconPng = WindowIconPng();
  std::string error;
  auto window = gf::desktop::Frontend::Open(engine.scene(), settings, GameLook(), &error);
  if (!window) SayNoWindow(err, error);
  return window;
}

}  // namespace

bool WindowPossible(std::ostream& err) {
  std::string why;
  if (gf::desktop::DisplayAvailable(&why)) return true;
  SayNoWindow(err, why);
  return false;
}

int RunWindowed(const Options& o, gf::Engine& engine, ReplayRecorder* recorder, std::istream& in,
                std::ostream& out, std::ostream& err) {
  const bool scripted = !o.script.empty() || o.frames.has_value();
  gf::desktop::WindowSettings settings;
  settings.liveInput = !scripted;
  settings.readoutObject = PresentationValues::kFrameCheckName;
  settings.driverCacheFile = (engine.cacheDirectory() / kDriverCacheName).string();
  // A player's window opens as it was left; a scripted one always at the layout's size.
  const std::filesystem::path settingsDir = engine.settingsDirectory();
  settings.fullscreen = o.fullscreen || (!scripted && LoadSettings(settingsDir).fullscreen);
  settings.fullscreenChanged = [settingsDir](bool on) {
    Settings kept = LoadSettings(settingsDir);
    kept.fullscreen = on;
    SaveSettings(settingsDir, kept);
  };
  auto window = OpenWindow(engine, settings, err);
  if (!window) return 2;
  // A player in a window watches advertisements on the stand-in's own screen.
  if (auto* ads = engine.scene().FindComponent<LocalAds>()) ads->useOverlay = true;
  int status = 0;
  if (scripted) {
    status = PlayScripted(o, engine, *window, recorder, in, out, err);
  } else {
    // Nobody drains the log capture or the record of sounds while the player plays; the window
    // hears the sounds through its listener.
    gf::Log::TakeCaptured();
    gf::Log::SetCapture(false);
    engine.scene().audio().SetRecording(false);
    PlayInteractively(engine, *window);
  }
  std::string error;
  if (status == 0 && !o.screenshot.empty() && !window->SaveScreenshot(o.screenshot, &error)) {
    err << "glimmerfort: " << error << "\n";
    status = 1;
  }
  return status;
}

std::string_view WindowIconPng() {
  return {reinterpret_cast<const char*>(kWindowIconPng), sizeof kWindowIconPng};
}

int PlayReplayInWindow(gf::Engine& engine, const std::function<int(const ReplayHost&)>& play,
                       std::ostream& err) {
  gf::desktop::WindowSettings settings;
  settings.liveInput = false;
  auto window = OpenWindow(engine, settings, err);
  if (!window) return 2;
  ReplayHost host;
  host.runFrame = [&](gf::Engine& e, double seconds) {
    e.RunFrame(seconds);
    window->Present(seconds);
    return window->PollEvents();
  };
  return play(host);
}
