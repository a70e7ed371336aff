#include "platform/desktop/Desktop.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Interface.h"
#include "platform/desktop/KeyAim.h"
#include "platform/desktop/LookTypes.h"
#include "platform/desktop/PadFocus.h"
#include "platform/desktop/Renderer.h"
#include "platform/desktop/Sound.h"
#include "platform/desktop/X11Dpi.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/links.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/startup_trace.h"
#include "platform/ui.h"

namespace gf::desktop {

namespace {

constexpr float kStickDeadZone = 0.25f;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// A window system that counts in pixels (X11) makes a 720-point window tiny on a screen of many
// dots an inch: there the window is sized by the display's scale, its dots an inch over 96.
// Where the window system counts in points and hands a larger drawable (Wayland, with
// SDL_WINDOW_ALLOW_HIGHDPI) the layout's size is already right.
float DisplayScale() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string_view(driver) != "x11") return 1;
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || dpi <= 0) dpi = X11Dpi();
  if (dpi <= 0) return 1;
  // Whole and half steps, as desktops offer them; a screen near 96 dpi stays at 1.
  return std::clamp(std::round(dpi / 96.0f * 2) / 2, 1.0f, 4.0f);
}

// The window at the layout's size, shrunk to fit a screen too small for it.
void FitToScreen(int* width, int* height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const float fit = std::min({1.0f, static_cast<float>(usable.w) / static_cast<float>(*width),
                              static_cast<float>(usable.h) / static_cast<float>(*height)});
  *width = std::max(90, static_cast<int>(static_cast<float>(*width) * fit));
  *height = std::max(160, static_cast<int>(static_cast<float>(*height) * fit));
}

// A step of the first frame; when traced, the GL's work in flight is waited for, so that it counts
// where it was asked for.
void FrameMark(const char* what) {
  if (!StartupTraced()) return;
  glFinish();
  StartupMark(what);
}

}  // namespace

namespace {

// Joined at the latest when the program ends, also when it ends before opening a window.
struct Loader {
  std::thread thread;
  ~Loader() {
    if (thread.joinable()) thread.join();
  }
};

std::thread& GraphicsLoader() {
  static Loader loader;
  return loader.thread;
}

void FinishLoadingGraphics() {
  if (GraphicsLoader().joinable()) GraphicsLoader().join();
}

}  // namespace

void BeginLoadingGraphics() {
  if (GraphicsLoader().joinable()) return;
  GraphicsLoader() = std::thread([] {
    // Only loaded, never called: the window's own start finds them and does the rest. The
    // handles stay open, as the window keeps the libraries for the rest of the run anyway.
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!glx) return;
    // Without a graphics device Mesa draws in software: its driver (with its compiler, the
    // largest library of all) sits in the "dri" folder beside the GLX library.
    std::error_code ec;
    if (std::filesystem::exists("/dev/dri", ec)) return;
    Dl_info info{};
    void* symbol = dlsym(glx, "__glx_Main");
    if (!symbol || !dladdr(symbol, &info) || !info.dli_fname) return;
    const auto driver =
        std::filesystem::path(info.dli_fname).parent_path() / "dri" / "swrast_dri.so";
    if (std::filesystem::exists(driver, ec)) dlopen(driver.c_str(), RTLD_LAZY | RTLD_LOCAL);
    StartupMark("graphics libraries loaded");
  });
}

bool DisplayAvailable(std::string* why) {
#ifdef __EMSCRIPTEN__
  return true;  // a page always has its canvas
#endif
  if (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY")) return true;
  if (why) *why = std::string(kNoDisplay) + " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return false;
}

namespace {

// The window systems the environment names, in SDL's own order. Left to itself SDL would go on
// past them to drawing off screen: a game running in no window anybody sees.
std::string NamedWindowSystems() {
#ifdef __EMSCRIPTEN__
  return "emscripten";  // a page's canvas
#endif
  std::string drivers = EnvSet("DISPLAY") ? "x11" : "";
  if (EnvSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

bool IsWindowSystem(const char* driver) {
  return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0 ||
                    std::strcmp(driver, "emscripten") == 0);
}

std::string DisplayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return std::string(x && *x ? "DISPLAY=" + std::string(x) : "") +
         (wayland && *wayland ? std::string(x && *x ? " or " : "") + "WAYLAND_DISPLAY=" + wayland
                              : "");
}

}  // namespace

struct Frontend::Impl {
  Scene& scene;
  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<Interface> ui;
  const look::LookBook& book;
  SceneLook look;
  FrameView view;
  SoundPlayer sound;
  std::vector<SDL_GameController*> pads;
  bool keyLeft = false, keyRight = false, keyCentre = false;
  KeyAim keyAim;
  uint64_t lastAimAt = 0;  // performance counter at the previous aim update
  glm::vec2 padStick{0};
  StickSteps stickSteps;
  bool aiming = false;
  bool minimised = false;
  bool fullscreen = false;
  bool hasFrame = false;
  int framesShown = 0;
  StartParts parts;  // those the last frame drew
  bool remainingMade = false;
  bool soundStarted = false;

  Impl(Scene& s, WindowSettings w, const look::LookBook& b)
      : scene(s), settings(std::move(w)), book(b), look(b), sound(b.sounds) {}
  ~Impl() {
    sound.Detach();
    ui.reset();
    scene.device().SetMotor({});
    if (renderer) renderer->KeepCache();
    renderer.reset();
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  bool Open(std::string* error);
  void StartSound();
  void HandleInput(const SDL_Event& e);
  void HandleFinger(Uint32 type, const SDL_TouchFingerEvent& finger);
  void AimKeyEvent(Frontend::AimKey key, bool down);
  float SecondsSinceLastAim();
  void UpdateAim();
  void ClickPause();
  float WorldBottom();
  const GameObject* joystick = nullptr;  // found once: its box bounds the world in play
  void ToggleReadout();
  void PadButton(SDL_GameControllerButton button);
  void SetIcon();
  void SetFullscreen(bool on);
  void ToggleFullscreen();
  void Rumble();
};

bool Frontend::Impl::Open(std::string* error) {
  FinishLoadingGraphics();
  StartupMark("window: opening");
  if (!SDL_GetHint(SDL_HINT_VIDEODRIVER))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, NamedWindowSystems().c_str());
#ifndef __EMSCRIPTEN__
  // Nothing in the game is typed: Xlib's input method would read the locale's whole table of
  // composed characters (half a megabyte, 8 ms of the start) for nothing. A player's own file
  // stays, and a browser opened from the game later finds the setting as the player left it.
  const bool composeNamed = std::getenv("XCOMPOSEFILE") != nullptr;
  if (!composeNamed) setenv("XCOMPOSEFILE", "/dev/null", 1);
  const bool videoStarted = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!composeNamed) unsetenv("XCOMPOSEFILE");
#else
  const bool videoStarted = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
#endif
  if (!videoStarted) {
    *error =
        std::string(kNoDisplay) + " answers at " + DisplayNamed() + " (" + SDL_GetError() + ")";
    return false;
  }
  if (const char* driver = SDL_GetCurrentVideoDriver(); !IsWindowSystem(driver)) {
    *error = std::string(kNoDisplay) + " answers at " + DisplayNamed() + " (only SDL's \"" +
             (driver ? driver : "") + "\" driver started)";
    return false;
  }
  StartupMark("window: video started");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warning(std::string("front end: game controllers are unavailable: ") + SDL_GetError());
  StartupMark("window: game controllers started");
#ifdef __EMSCRIPTEN__
  // In a browser page: WebGL2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  const float scale = DisplayScale();
  int width = std::max(1, static_cast<int>(static_cast<float>(settings.width) * scale));
  int height = std::max(1, static_cast<int>(static_cast<float>(settings.height) * scale));
  FitToScreen(&width, &height);
  // With depth and stencil in the window's own buffer, a software renderer draws the frame
  // straight into it; a window system that has none gives a window without them.
  for (int depth : {24, 0}) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      *error = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    StartupMark("window: created");
    gl = SDL_GL_CreateContext(window);
    if (gl) break;
    *error = std::string("cannot get OpenGL 3.3: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!gl) return false;
  error->clear();
  SetIcon();
  if (settings.fullscreen) SetFullscreen(true);
  SDL_GL_MakeCurrent(window, gl);
#ifndef __EMSCRIPTEN__
  // (A page is shown at the browser's animation frames, whatever is asked here.)
  SDL_GL_SetSwapInterval(settings.liveInput ? 1 : 0);
#endif
  StartupMark("window: GL context made");

  renderer = std::make_unique<Renderer>();
  if (!renderer->Init(settings.driverCacheFile, error)) return false;
  StartupMark("window: renderer ready");
  ui = std::make_unique<Interface>();
  if (!ui->Init(window, gl, scene, renderer->programs(), book, error)) return false;
  StartupMark("window: interface ready");
#ifndef __EMSCRIPTEN__
  // (A page may start its sound only once the player has touched it: see StartSound.)
  StartSound();
#endif
  // The game's vibrations buzz the pads in hand.
  scene.device().SetMotor([this] { Rumble(); });
  return true;
}

void Frontend::Impl::StartSound() {
  if (soundStarted) return;
  soundStarted = true;
  sound.Open();
  sound.Attach(scene.audio());
  StartupMark("window: sound opened");
}

void Frontend::Impl::SetIcon() {
#ifdef __EMSCRIPTEN__
  return;  // a page's icon is its favicon and manifest
#endif
  if (settings.iconPng.empty()) return;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(settings.iconPng.data()),
                            static_cast<int>(settings.iconPng.size()), &w, &h, &channels, 4);
  if (!pixels) {
    Log::Warning("front end: the window icon is not a PNG the game can read");
    return;
  }
  if (SDL_Surface* icon =
          SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, 4 * w, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
}

void Frontend::Impl::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("front end: cannot switch fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen = on;
}

void Frontend::Impl::ToggleFullscreen() {
  SetFullscreen(!fullscreen);
  if (settings.fullscreenChanged) settings.fullscreenChanged(fullscreen);
}

void Frontend::Impl::Rumble() {
  constexpr Uint16 kLow = 0x6000, kHigh = 0xC000;
  constexpr Uint32 kMilliseconds = 180;
  for (SDL_GameController* pad : pads) SDL_GameControllerRumble(pad, kLow, kHigh, kMilliseconds);
}

// While the joystick is out, play keeps to the screen above it: a beam, an orbit or the field's
// near edge never runs across the controls.
float Frontend::Impl::WorldBottom() {
  if (!joystick && !book.controls.joystick.empty())
    joystick = scene.FindAny(book.controls.joystick);
  const auto* rect =
      joystick && joystick->activeInHierarchy() ? joystick->GetComponent<UiRect>() : nullptr;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (!rect || height <= 0) return 1;
  const Canvas canvas = Canvas::For({static_cast<float>(width), static_cast<float>(height)});
  const UiBox box = canvas.WindowBoxOf(canvas.BoxOf(*rect));
  return std::clamp(box.min.y / static_cast<float>(height), 0.0f, 1.0f);
}

// Escape pauses play, and on the pause screen resumes it.
void Frontend::Impl::ClickPause() {
  // An advertisement on screen has the keys, as another app would.
  const look::ControlNames& names = book.controls;
  if (const GameObject* ad = scene.FindAny(names.adOverlay); ad && ad->activeInHierarchy()) return;
  for (const std::string& name : names.pauseKeys) {
    GameObject* control = scene.FindAny(name);
    if (!control || !control->activeInHierarchy()) continue;
    if (auto* button = control->GetComponent<UiButton>()) button->Click();
    return;
  }
}

void Frontend::Impl::ToggleReadout() {
  if (settings.readoutObject.empty()) return;
  if (GameObject* readout = scene.FindAny(settings.readoutObject))
    readout->SetActive(!readout->activeSelf());
}

void Frontend::Impl::HandleInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_LEFT || key == SDLK_a) AimKeyEvent(Frontend::AimKey::Left, down);
      if (key == SDLK_RIGHT || key == SDLK_d) AimKeyEvent(Frontend::AimKey::Right, down);
      if (!down || e.key.repeat) break;
      if (key == SDLK_UP || key == SDLK_w) AimKeyEvent(Frontend::AimKey::Centre, true);
      if (key == SDLK_ESCAPE) ClickPause();
      if (key == SDLK_F3) ToggleReadout();
      if (key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
        ToggleFullscreen();
      if (key == SDLK_AC_BACK) scene.input().PressBack();
      break;
    }
    case SDL_WINDOWEVENT:
      // A minimised window is the desktop's going to the background.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
        minimised = true;
        scene.SendApplicationPause(true);
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised) {
        minimised = false;
        scene.SendApplicationPause(false);
      }
      break;
    // SDL also makes the first finger a mouse: the fingers come in on their own below, each
    // followed apart, so the mouse it makes of them is left out.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        ui->PointerDown(scene, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      ui->HidePadFocus();
      ui->PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        ui->PointerUp(scene, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(e.type, e.tfinger);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(pads, [&](SDL_GameController* pad) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which)
          return false;
        SDL_GameControllerClose(pad);
        return true;
      });
      padStick = glm::vec2(0);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const float v = static_cast<float>(e.caxis.value) / 32767.0f;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padStick.x = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padStick.y = -v;  // the stick's y grows up
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      PadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      break;
    default:
      break;
  }
}

// Each finger on its own: one aims while another taps a control. Touches SDL makes of the mouse
// are the mouse's, already handled as such.
void Frontend::Impl::HandleFinger(Uint32 type, const SDL_TouchFingerEvent& finger) {
  if (finger.touchId == SDL_MOUSE_TOUCHID) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const glm::vec2 at{finger.x * static_cast<float>(width), finger.y * static_cast<float>(height)};
  const PointerId id = finger.fingerId;
  ui->HidePadFocus();
  if (type == SDL_FINGERDOWN) ui->PointerDown(scene, at, id);
  if (type == SDL_FINGERMOTION) ui->PointerMove(at, id);
  if (type == SDL_FINGERUP) ui->PointerUp(scene, at, id);
}

// A pad plays every screen: the direction buttons move the focus between the controls shown, A
// presses the one in focus, B goes back (as a phone's back key), Start pauses and resumes.
void Frontend::Impl::PadButton(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return ui->PadMove(scene, {0, -1});
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return ui->PadMove(scene, {0, 1});
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return ui->PadMove(scene, {-1, 0});
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return ui->PadMove(scene, {1, 0});
    case SDL_CONTROLLER_BUTTON_A:
      return ui->PadPress(scene);
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return scene.input().PressBack();
    case SDL_CONTROLLER_BUTTON_START:
      return ClickPause();
    default:
      return;
  }
}

void Frontend::Impl::AimKeyEvent(Frontend::AimKey key, bool down) {
  switch (key) {
    case Frontend::AimKey::Left:
      keyLeft = down;
      break;
    case Frontend::AimKey::Right:
      keyRight = down;
      break;
    case Frontend::AimKey::Centre:
      keyCentre = keyCentre || down;  // a press counts once, at the next aim update
      break;
  }
}

// Real seconds between two aim updates, capped so that a stalled frame does not swing the aim.
float Frontend::Impl::SecondsSinceLastAim() {
  const uint64_t now = SDL_GetPerformanceCounter();
  const uint64_t before = lastAimAt ? lastAimAt : now;
  lastAimAt = now;
  const double seconds =
      static_cast<double>(now - before) / static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<float>(std::min(seconds, 0.1));
}

// One aim at a time: a finger or the mouse dragging, else the keys, else a controller. The keys
// go on from wherever the other two left the aim.
void Frontend::Impl::UpdateAim() {
  const float seconds = SecondsSinceLastAim();
  std::optional<glm::vec2> aim = ui->joystickStick();
  if (!aim) {
    keyAim.Update(seconds, keyLeft, keyRight, keyCentre);
    if (keyAim.active()) aim = glm::vec2(keyAim.x(), 0.0f);
  }
  keyCentre = false;
  // Off play the stick steps the focus as well. It is read in play too, so that a stick still
  // pushed when play ends steps nothing until it has come back.
  const std::optional<glm::vec2> step = stickSteps.Update({padStick.x, -padStick.y});
  if (step && !ui->joystickShown()) ui->PadMove(scene, *step);
  if (!aim && glm::length(padStick) > kStickDeadZone) aim = padStick;
  if (aim) keyAim.Follow(aim->x);
  Input& input = scene.input();
  if (aim) {
    input.SetTouch(true, *aim);
    aiming = true;
  } else if (aiming) {
    input.Release();
    aiming = false;
  }
}

Frontend::Frontend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Frontend::~Frontend() = default;

std::unique_ptr<Frontend> Frontend::Open(Scene& scene, const WindowSettings& settings,
                                         const look::LookBook& book, std::string* error) {
  if (!DisplayAvailable(error)) return nullptr;
  auto impl = std::make_unique<Impl>(scene, settings, book);
  if (!impl->Open(error)) return nullptr;
  // SDL hands the address to the desktop's opener directly; no shell ever reads it.
  scene.links().SetOpener(
      [](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; });
  return std::unique_ptr<Frontend>(new Frontend(std::move(impl)));
}

bool Frontend::PollEvents() {
  Impl& m = *impl_;
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    m.ui->ProcessEvent(e);
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
    if (m.settings.liveInput) m.HandleInput(e);
  }
  if (m.settings.liveInput) m.UpdateAim();
  return open;
}

void Frontend::Click(glm::vec2 at) {
  impl_->ui->PointerDown(impl_->scene, at);
  impl_->ui->PointerUp(impl_->scene, at);
}

void Frontend::PointerDown(glm::vec2 at) {
  impl_->ui->PointerDown(impl_->scene, at);
}

void Frontend::PointerMove(glm::vec2 at) {
  impl_->ui->PointerMove(at);
}

void Frontend::PointerUp(glm::vec2 at) {
  impl_->ui->PointerUp(impl_->scene, at);
}

void Frontend::AimKeyEvent(AimKey key, bool down) {
  impl_->AimKeyEvent(key, down);
}

void Frontend::Present(double frameSeconds) {
  Impl& m = *impl_;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(m.window, &width, &height);
  const bool first = !m.hasFrame;
  if (m.settings.scenePixelsPerPoint > 0) {
    int points = 0;
    SDL_GetWindowSize(m.window, &points, nullptr);
    const float density = static_cast<float>(width) / static_cast<float>(std::max(points, 1));
    m.renderer->SetSceneScale(std::max(1.0f, m.settings.scenePixelsPerPoint) / density);
  }
  m.renderer->Resize(width, height);
  m.ui->BeginFrame(m.scene);
  m.look.Gather(m.scene, frameSeconds, &m.view);
  m.view.worldBottom = m.WorldBottom();
  m.ui->Draw(m.scene);
  if (first) FrameMark("first frame: laid out");
  m.parts = StartParts::AfterFrames(m.framesShown, m.renderer->startsInParts());
  m.renderer->DrawScene(m.view, m.ui.get(), m.parts);
  if (first) FrameMark("first frame: scene drawn");
  m.renderer->CountDrawCalls(m.ui->Render(m.parts));
  if (first) FrameMark("first frame: interface drawn");
  m.renderer->Present(width, height);
  SDL_GL_SwapWindow(m.window);
  if (first) FrameMark("first frame: swapped");
  // Once the whole picture is shown (the first frame where it does not come in parts).
  if (!m.remainingMade && m.parts.everything()) {
    FrameMark("whole picture shown");
    m.remainingMade = true;
    m.renderer->MakeRemainingPrograms();
    m.renderer->KeepCache();
  }
  // The clips are made once the whole picture is shown: the frames bringing it in on a first
  // start compile shaders on one core, and the synthesis would take the other from them.
  m.sound.Update(m.scene, m.remainingMade);
  m.hasFrame = true;
  if (m.framesShown < StartParts::kFramesToAll) ++m.framesShown;
}

std::optional<std::array<float, 4>> Frontend::ScreenRectOf(const GameObject& object) const {
  const auto* rect = object.GetComponent<UiRect>();
  if (!rect) return std::nullopt;
  int width = 0, height = 0;
  SDL_GetWindowSize(impl_->window, &width, &height);
  // Laid out as the interface lays out what it draws and hit-tests.
  const Canvas canvas = Canvas::For({static_cast<float>(width), static_cast<float>(height)});
  const UiBox box = canvas.WindowBoxOf(canvas.BoxOf(*rect));
  return std::array<float, 4>{box.min.x, box.min.y, box.size().x, box.size().y};
}

void Frontend::StartSound() {
  impl_->StartSound();
}

void Frontend::Follow(double frameSeconds) {
  Impl& m = *impl_;
  m.look.Gather(m.scene, frameSeconds, &m.view);
  m.sound.Update(m.scene);
}

void Frontend::Finish() {
  glFinish();
}

void Frontend::WaitForSound() {
  impl_->sound.WaitForClips();
}

bool Frontend::SaveScreenshot(const std::string& file, std::string* error) {
  Impl& m = *impl_;
  if (!m.hasFrame) Present(0);
  // The window's buffer is not kept once a frame is shown: the last frame is drawn again, as
  // it was, and read before it is shown.
  m.renderer->DrawScene(m.view, m.ui.get(), m.parts);
  m.renderer->CountDrawCalls(m.ui->RenderAgain(m.parts));
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (!impl_->renderer->ReadPixels(&pixels, &width, &height)) {
    *error = "no frame to save";
    return false;
  }
  const std::filesystem::path path(file);
  std::error_code ec;
  if (path.has_parent_path() && !std::filesystem::is_directory(path.parent_path(), ec)) {
    *error = "cannot write " + file + ": no folder " + path.parent_path().string();
    return false;
  }
  if (!stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4)) {
    *error = "cannot write " + file;
    return false;
  }
  return true;
}

bool Frontend::hasFrame() const {
  return impl_->hasFrame;
}

bool Frontend::drawsEverything() const {
  const Impl& m = *impl_;
  return m.hasFrame &&
         StartParts::AfterFrames(m.framesShown, m.renderer->startsInParts()).everything();
}

int Frontend::drawCallsLastFrame() const {
  return impl_->renderer->drawCalls();
}

bool Frontend::drawsInSoftware() const {
  return impl_->renderer->software();
}

void Frontend::RefreshPixelRatio() {
  // The same size asked again: SDL lays the window's drawing out anew at the ratio it reads now.
  int width = 0, height = 0;
  SDL_GetWindowSize(impl_->window, &width, &height);
  if (width > 0 && height > 0) SDL_SetWindowSize(impl_->window, width, height);
}

uint32_t Frontend::padFocus() const {
  return impl_->ui->padFocus(impl_->scene);
}

bool Frontend::fullscreen() const {
  return impl_->fullscreen;
}

void Frontend::ToggleFullscreen() {
  impl_->ToggleFullscreen();
}

glm::ivec2 Frontend::drawnSize() const {
  glm::ivec2 size(0);
  SDL_GL_GetDrawableSize(impl_->window, &size.x, &size.y);
  return size;
}

}  // namespace gf::desktop
