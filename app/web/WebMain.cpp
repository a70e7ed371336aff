// The game in a browser page. The page mounts the persistent store at /data before this runs and
// hands over its address's options. Played, the page's animation frames run the game at the
// browser's clock; with `--automation` only commands (`gf_web_command`) advance it, one frame of
// the runner's simulated clock at a time, exactly as the headless runner does.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/GamesSetup.h"
#include "app/ScenarioRunner.h"
#include "app/Startup.h"
#include "app/web/DensityGovernor.h"
#include "look/GameLook.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine.h"
#include "platform/storage.h"

namespace {

// The page mounts its persistent store at /data; the games service keeps its folder beside the
// save, so both are in it.
constexpr const char* kDataDir = "/data/game";
// The 3D scene's pixels per CSS pixel, scaled up to the screen's; the interface is drawn at the
// screen's own. A phone's screen at three or more device pixels per CSS pixel has nine times the
// pixels its GPU can fill in a frame at one; the picture's edges are what shows the difference.
constexpr float kScenePixelsPerCssPixel = 1.5f;
// The canvas's own pixels per CSS pixel, the interface's: the screen's, up to three, where a GPU
// draws; where the browser draws in software (a phone whose GPU it refuses), one and a half, the
// interface scaled up by the browser with the scene. While played, frames running long lower it.
constexpr float kHighestCanvasDensity = 3;
constexpr float kSoftwareCanvasDensity = 1.5f;

struct WebGame {
  gf::Engine engine;
  ScenarioRunner runner{engine};
  // The desktop's front end, on the page's canvas through SDL2 and WebGL2.
  std::unique_ptr<gf::desktop::Frontend> window;
  bool automation = false;
  // Changes the canvas's density while played; none in automation, where every picture must
  // come out the same, nor where the address fixed it.
  std::optional<gf::web::DensityGovernor> density;
  float screenRatio = 1;  // the device's pixels per CSS pixel the governor was made for
  float highestDensity = kHighestCanvasDensity;
  double lastFrameMs = 0;
  int framesSinceDrawn = 0;
  bool wholePictureShown = false;
};

WebGame* game = nullptr;

// The page keeps the store in step with what the game wrote (see boot.js).
EM_JS(void, PersistStore, (), {
  if (Module.persistStore) Module.persistStore();
});
EM_JS(void, FirstFrameDrawn, (), {
  if (Module.firstFrameDrawn) Module.firstFrameDrawn();
});
EM_JS(void, WholePictureDrawn, (), {
  if (Module.wholePictureDrawn) Module.wholePictureDrawn();
});

// The device's own pixels per CSS pixel, and the canvas's, which SDL reads to size its drawing
// buffer (see canvas_density.js).
EM_JS(double, ScreenPixelRatio, (),
      { return (typeof devicePixelRatio == "number" && devicePixelRatio) || 1; });
EM_JS(void, SetCanvasDensity, (double density), { Module.canvasDensity = density; });

// The canvas's size in CSS pixels, as the page laid it out.
EM_JS(int, CanvasCssWidth, (), { return Module.canvas.clientWidth || 390; });
EM_JS(int, CanvasCssHeight, (), { return Module.canvas.clientHeight || 844; });

// Tells the page once the picture drawn is whole (a software renderer's first frames bring it
// in part by part).
void NoteWholePicture() {
  if (game->wholePictureShown || (game->window && !game->window->drawsEverything())) return;
  game->wholePictureShown = true;
  WholePictureDrawn();
}

// Draws the frame that just ran and takes the input that came meanwhile, for the next one.
void ShowFrame(double seconds) {
  if (game->window) {
    game->window->PollEvents();
    game->window->Present(seconds);
  }
  PersistStore();
  FirstFrameDrawn();
  NoteWholePicture();
}

// A frame run by a command: the input taken and the look kept in step, but not drawn. A command
// runs all its frames before the page can show anything, so only its last frame is ever seen;
// that one is drawn when the command is done.
void FollowFrame() {
  if (game->window) {
    game->window->PollEvents();
    game->window->Follow(ScenarioRunner::kFrameSeconds);
  }
  game->framesSinceDrawn++;
}

// The canvas at `density` pixels per CSS pixel from the next frame on.
void DrawAtDensity(float density) {
  SetCanvasDensity(density);
  if (game->window) game->window->RefreshPixelRatio();
}

// Frames running long lower the canvas's density, short ones raise it again. A page moved to
// another screen, or zoomed, has another ratio: the steps are made again for it.
void GovernDensity(double frameMs) {
  auto& governor = game->density;
  if (!governor) return;
  const float screen = static_cast<float>(ScreenPixelRatio());
  if (screen != game->screenRatio) {
    game->screenRatio = screen;
    const float now = governor->density();
    governor.emplace(screen, std::min(screen, game->highestDensity), now);
    DrawAtDensity(governor->density());
  }
  if (governor->Frame(frameMs)) DrawAtDensity(governor->density());
}

// One animation frame of the played game: the time since the last one, capped so that a tab
// coming back from the background does not run a long frame.
EM_BOOL PlayFrame(double nowMs, void*) {
  const double seconds = game->lastFrameMs > 0 ? (nowMs - game->lastFrameMs) / 1000.0 : 0.0;
  game->lastFrameMs = nowMs;
  GovernDensity(seconds * 1000.0);
  const double frame = seconds < 0.1 ? seconds : 0.1;
  game->engine.RunFrame(frame);
  ShowFrame(frame);
  return game->engine.quitRequested() ? EM_FALSE : EM_TRUE;
}

uint64_t ParseSeed(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end) {
    std::cerr << "glimmerfort: ?seed must be a whole number; the clock seeds the game\n";
    return static_cast<uint64_t>(emscripten_get_now());
  }
  return value;
}

// ?density (the scene's pixels per CSS pixel) and ?canvas (the canvas's): from 1 to 8.
std::optional<float> ParseDensity(const char* text, const char* option) {
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  if (end == text || *end || !(value >= 1 && value <= 8)) {
    std::cerr << "glimmerfort: ?" << option
              << " must be a number from 1 to 8; the page chooses it itself\n";
    return std::nullopt;
  }
  return value;
}

// The canvas's density from the start: as the address fixed it, else the highest the renderer
// affords, which frames running long lower while played.
void ChooseDensity(WebGame& g, std::optional<float> fixed) {
  if (fixed) return DrawAtDensity(*fixed);
  g.screenRatio = static_cast<float>(ScreenPixelRatio());
  if (g.window && g.window->drawsInSoftware()) g.highestDensity = kSoftwareCanvasDensity;
  const float highest = std::min(g.screenRatio, g.highestDensity);
  if (!g.automation) g.density.emplace(g.screenRatio, highest, highest);
  DrawAtDensity(g.density ? g.density->density() : std::max(1.0f, highest));
}

}  // namespace

extern "C" {

// Hands the clock over to the page's animation frames: a scene set up by commands then plays on
// at the browser's pace, as the page plays without ?automation (benchmarks time it so). The
// canvas keeps the density it has.
EMSCRIPTEN_KEEPALIVE void gf_web_play() {
  if (!game || !game->automation) return;
  game->automation = false;
  emscripten_request_animation_frame_loop(PlayFrame, nullptr);
}

// Runs one line of the automation contract; the answer is the caller's to free.
EMSCRIPTEN_KEEPALIVE char* gf_web_command(const char* line) {
  if (!game) return strdup(R"({"ok":false,"error":"the game has not started"})");
  const std::string answer = game->runner.Execute(line);
  if (game->framesSinceDrawn > 0) {
    game->framesSinceDrawn = 0;
    if (game->window) game->window->Present(0);
    PersistStore();
  }
  return strdup(answer.c_str());
}

EMSCRIPTEN_KEEPALIVE void gf_web_free(char* text) {
  std::free(text);
}

// The player's first touch, click or key: the page may make sound from now on.
EMSCRIPTEN_KEEPALIVE void gf_web_start_sound() {
  if (game && game->window) game->window->StartSound();
}

// The tab hidden (true) or shown again (false): the app going to the background and back.
EMSCRIPTEN_KEEPALIVE void gf_web_app_pause(int paused) {
  if (game) game->engine.SendApplicationPause(paused != 0);
}

// The canvas's edges under the phone's notch, rounded corners and home bar, in CSS pixels, as
// the page measured them (again after every resize and rotation): the controls keep clear.
EMSCRIPTEN_KEEPALIVE void gf_web_safe_area(double top, double right, double bottom, double left) {
  if (!game || !game->window) return;
  game->window->SetSafeInsets({static_cast<float>(top), static_cast<float>(right),
                               static_cast<float>(bottom), static_cast<float>(left)});
  // Played, the next animation frame shows it; in automation nothing is drawn until a command
  // runs, so the picture is brought up to date at once.
  if (game->automation) game->window->Present(0);
}
}

int main(int argc, char** argv) {
  auto* g = new WebGame;
  uint64_t seed = static_cast<uint64_t>(emscripten_get_now() * 1000.0);
  float sceneDensity = kScenePixelsPerCssPixel;
  std::optional<float> canvasDensity;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--automation") g->automation = true;
    if (arg == "--seed" && i + 1 < argc) seed = ParseSeed(argv[++i]);
    if (arg == "--scene-density" && i + 1 < argc)
      sceneDensity = ParseDensity(argv[++i], "density").value_or(kScenePixelsPerCssPixel);
    if (arg == "--canvas-density" && i + 1 < argc)
      canvasDensity = ParseDensity(argv[++i], "canvas");
  }
  std::string error;
  if (!gf::EnsureDirectory(kDataDir, &error)) {
    std::cerr << "glimmerfort: cannot use the page's storage: " << error << "\n";
    return 2;
  }
  const std::filesystem::path dataDir = kDataDir;
  const bool started = StartEngine(g->engine, dataDir, seed, [&] {
    return SetUpGamesService(g->engine.scene(), DefaultCloudFolder(dataDir), dataDir, {}, &error);
  });
  if (!started) {
    std::cerr << "glimmerfort: cannot start the games service: " << error << "\n";
    return 2;
  }
  gf::desktop::WindowSettings settings;
  settings.width = CanvasCssWidth();
  settings.height = CanvasCssHeight();
  settings.scenePixelsPerPoint = sceneDensity;
  // The window opens at the highest density; the renderer then says what it affords.
  SetCanvasDensity(canvasDensity.value_or(
      std::min(static_cast<float>(ScreenPixelRatio()), kHighestCanvasDensity)));
  g->window = gf::desktop::Frontend::Open(g->engine.scene(), settings, GameLook(), &error);
  if (!g->window) std::cerr << "glimmerfort: cannot draw in this page: " << error << "\n";
  game = g;
  ChooseDensity(*g, canvasDensity);
  if (g->automation) {
    // As in the headless runner, no frame runs before the first command; the scene as it
    // stands is drawn for the page to show.
    g->runner.SetAfterFrame(FollowFrame);
    if (g->window)
      g->runner.SetScreenRects(
          [](const gf::GameObject& o) { return game->window->ScreenRectOf(o); });
    // The first frames bring the picture in part by part; a script sees it whole from the start.
    for (int i = 0; g->window && i < 10 && (i == 0 || !g->window->drawsEverything()); ++i)
      g->window->Present(0);
    FirstFrameDrawn();
    NoteWholePicture();
  } else {
    emscripten_request_animation_frame_loop(PlayFrame, nullptr);
  }
  return 0;
}
