// The interface: every shown control of the UI model drawn with Dear ImGui at its place on the
// reference layout scaled to the window, taps and clicks routed to the controls, the fixed
// joystick, procedural pictures for sprite names, and the fonts (also lent to world text).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/Renderer.h"
#include "platform/desktop/UiPainter.h"
#include "platform/ui.h"

struct SDL_Window;
union SDL_Event;

namespace gf {
class Scene;
class GameObject;
}  // namespace gf

namespace gf::desktop {

// The reference layout stretched to a window the way a phone canvas scales: one factor that
// fits 720x1280 inside the window, with the extra room going to the edges the controls are
// anchored to.
struct Canvas {
  glm::vec2 window{kUiReferenceWidth, kUiReferenceHeight};  // window points
  float scale = 1;                                          // window points per reference pixel
  glm::vec2 size{kUiReferenceWidth, kUiReferenceHeight};    // the window in reference pixels

  static Canvas For(glm::vec2 windowSize);
  // The control's box on this canvas (y up, reference pixels).
  UiBox BoxOf(const UiRect& rect) const;
  // Reference pixels (y up) to window points (y down), and back.
  glm::vec2 ToWindow(glm::vec2 reference) const;
  glm::vec2 ToReference(glm::vec2 windowPoint) const;
};

// The picture drawn for a sprite name, chosen by the words in it.
enum class Icon {
  None,
  Pause,
  Play,
  Sound,
  Mute,
  Music,
  MusicOff,
  Home,
  Restart,
  Star,
  Power,
  Heart,
  Speed,
  Balls,
  Laser,
  Missile,
  Bomb,
  Shield,
  Clock,
  Coin,
  Lock,
  Skin,
  Turret,
  Crown,
  Arrow,
  Close,
  Check,
  Video,
  Gear,
  Trophy,
  Cube,
  Target,
  Diagonal,
  DoubleShot,
  Crack,
  PassBarrier
};
// The main picture and a small badge for a modifier ("power", "speed", "term"), so that
// "skill_laser" and "skill_laserTerm" look related but not the same.
struct IconChoice {
  Icon main = Icon::None;
  Icon badge = Icon::None;
};
IconChoice IconForName(std::string_view spriteName);

// Every code point of a UTF-8 text; malformed bytes are skipped.
std::vector<uint32_t> CodePoints(std::string_view utf8);

class Interface : public GlyphSource {
 public:
  Interface();
  ~Interface() override;
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;

  bool Init(SDL_Window* window, void* glContext, const Scene& scene, std::string* error);
  void ProcessEvent(const SDL_Event& event);
  // Starts an interface frame, first rebuilding the fonts if the scene shows new letters.
  void BeginFrame(const Scene& scene);
  void Draw(Scene& scene);
  // Draws the interface into the bound framebuffer; returns its draw calls.
  int Render();
  // Draws the last rendered interface again, as it was.
  int RenderAgain();

  // The pointer (mouse or finger), in window points. A press on a control clicks it when
  // released over it; a press on the joystick drags it until released, and so does a press on
  // nothing in the lower part of the screen while the joystick is shown: the joystick then comes
  // to the finger, centred where the press began.
  void PointerDown(Scene& scene, glm::vec2 at);
  void PointerMove(glm::vec2 at);
  void PointerUp(Scene& scene, glm::vec2 at);
  // The stick reading while the joystick is held, each axis in [-1, 1].
  std::optional<glm::vec2> joystickStick() const;

  // GlyphSource, for the numbers on cubes.
  float Layout(std::string_view utf8, float height, std::vector<GlyphQuad>* out) const override;
  unsigned texture() const override;

 private:
  struct Hit {
    UiBox box;  // window points, y down
    uint32_t object;
    bool joystick;
  };
  void BuildFonts(float pixelSize);
  bool ScanTexts(const Scene& scene);
  void DrawTree(const GameObject& object, Scene& scene);
  void DrawControl(const GameObject& object, const UiRect& rect, Scene& scene);
  void BeginMask(const GameObject& object, const UiRect& rect, const UiMask& mask, Scene& scene);
  void EndMask();
  const Hit* HitAt(glm::vec2 at) const;
  uint32_t ControlOf(const Scene& scene, uint32_t object) const;

  Canvas canvas_;
  std::vector<Hit> hits_;
  std::vector<Hit> drawing_;
  uint32_t pressed_ = 0;
  int maskDepth_ = 0;  // how many masks the control being drawn sits in
  bool dragging_ = false;
  bool floating_ = false;       // the drag began off the joystick, which follows it
  glm::vec2 dragOrigin_{0};     // where the stick reads (0, 0) during the drag
  bool joystickShown_ = false;  // drawn in the last frame
  bool joystickDrawing_ = false;
  glm::vec2 pointer_{0};
  UiBox joystickBox_;
  std::set<uint32_t> codePoints_;
  std::vector<uint16_t> glyphRanges_;
  float fontPixels_ = 0;
  bool fontsDirty_ = true;
  uint64_t frame_ = 0;
  bool initialised_ = false;
  UiPainter painter_;
};

}  // namespace gf::desktop
