// The desktop front end: a window that shows the scene, its interface and its sound, and feeds
// the player's mouse, touch, keys and game controller into the scene's input and controls.
// Nothing of SDL, GL or ImGui shows through this header.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

namespace gf {
class GameObject;
class Scene;
}  // namespace gf
namespace gf::look {
struct LookBook;
}

namespace gf::desktop {

struct WindowSettings {
  int width = 720;  // the portrait phone layout; shrunk to fit a smaller screen
  int height = 1280;
  std::string title = "Glimmerfort";
  // Whether the player's input reaches the game. A script drives the game alone, so the window
  // then only listens for being closed.
  bool liveInput = true;
  // The object F3 shows and hides: the frame-time readout.
  std::string readoutObject;
  // Where what the GL driver made (compiled shaders, the sky's backdrop) is kept between runs;
  // empty: nowhere.
  std::string driverCacheFile;
  // Opens filling the screen; F11 and Alt+Enter switch it, telling `fullscreenChanged`.
  bool fullscreen = false;
  std::function<void(bool fullscreen)> fullscreenChanged;
  // The window's icon, a PNG file's bytes; empty: the window system's own.
  std::string_view iconPng;
  // The 3D scene's pixels per window point where the window has more (a phone's screen), scaled
  // up to them; the interface keeps them all. Never below 1; 0: the scene gets every pixel.
  float scenePixelsPerPoint = 0;
};

// How a reason for having no window begins when there is no display to open one on.
inline constexpr const char* kNoDisplay = "no display";

// Whether a window can be opened here; false with the reason when there is no display.
bool DisplayAvailable(std::string* why);

// Starts loading the graphics driver's libraries in the background, so that opening the window
// later finds them loaded; the program builds its scene meanwhile. `Frontend::Open` waits for it.
void BeginLoadingGraphics();

class Frontend {
 public:
  // Opens the window on `scene`, dressed and voiced as `book` says (it must outlive the window);
  // null with the reason when it cannot.
  static std::unique_ptr<Frontend> Open(Scene& scene, const WindowSettings& settings,
                                        const look::LookBook& book, std::string* error);
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Reads the window's events into the scene: aim, taps on controls, the back key. False once
  // the player has closed the window.
  bool PollEvents();
  // A left click at a point of the window (in window points), as the mouse makes it.
  void Click(glm::vec2 at);
  // The pointer going down, moving and lifting (window points), as the mouse or a finger does.
  void PointerDown(glm::vec2 at);
  void PointerMove(glm::vec2 at);
  void PointerUp(glm::vec2 at);
  // The keys that aim, as the arrow keys and A, D and W press them: left and right turn the aim
  // while held; centre brings it back to straight ahead.
  enum class AimKey { Left, Right, Centre };
  void AimKeyEvent(AimKey key, bool down);
  // Opens the sound and plays the scene's sounds from now on. `Open` does it on the desktop; a
  // browser lets a page make sound only once the player has touched it, so the page calls it
  // then.
  void StartSound();
  // Draws the scene as it is now and shows it; `frameSeconds` advances the front end's own
  // animations. Also keeps the sound in step with the game.
  void Present(double frameSeconds);
  // Follows the scene as `Present` does (the front end's own animations, the sound) without
  // drawing anything: for frames nobody needs to see.
  void Follow(double frameSeconds);
  // Waits until everything drawn so far is on screen (for timing frames).
  void Finish();
  // Waits until the sound's clips are made (on a thread of their own, once the whole picture is
  // shown): for timing frames that a player would see only after that.
  void WaitForSound();
  // Writes the last frame shown as a PNG file; false with the reason.
  bool SaveScreenshot(const std::string& file, std::string* error);
  bool hasFrame() const;
  // Where the control on `object` is drawn: [x, y, w, h] in window points from the top left (CSS
  // pixels in a page); nothing when it is no control.
  std::optional<std::array<float, 4>> ScreenRectOf(const GameObject& object) const;
  // Whether frames from now on draw every part of the picture (the first few bring it in).
  bool drawsEverything() const;
  // Draw calls the last frame took, the interface's included.
  int drawCallsLastFrame() const;
  // The picture's size in pixels: the window's, shrunk where the screen was too small for it.
  glm::ivec2 drawnSize() const;
  // Whether a software renderer draws the window: it pays for every pixel.
  bool drawsInSoftware() const;
  // Sizes the drawing again at the pixels per window point the platform gives now, as a resize
  // does: a page changes its canvas's density while it runs.
  void RefreshPixelRatio();
  // The object id of the control a game controller's A presses, 0 while no focus is drawn.
  uint32_t padFocus() const;
  bool fullscreen() const;
  // Fills the screen or goes back to a window, as F11 and Alt+Enter do, telling the settings'
  // `fullscreenChanged`.
  void ToggleFullscreen();

 private:
  struct Impl;
  explicit Frontend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gf::desktop
