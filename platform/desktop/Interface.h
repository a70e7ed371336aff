// The interface: every shown control of the UI model drawn with Dear ImGui at its place on the
// reference layout scaled to the window (Canvas), taps and clicks routed to the controls
// (PointerInput), procedural pictures for sprite names (Icons), and the fonts (Fonts, also lent to
// world text). The screens themselves are objects of the scene; this draws whichever are shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/LookTypes.h"
#include "platform/desktop/MaskClip.h"
#include "platform/desktop/PointerInput.h"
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

// Whether the look has faded the object out altogether: its picture and its words, its own and its
// labels', are clear, although the object is shown.
bool FadedOut(const GameObject& o);

class Interface : public GlyphSource {
 public:
  Interface();
  ~Interface() override;
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;

  // Starts the interface on the window's GL context; its programs are kept in `programs`. The
  // book, which names the controls drawn apart and the icons' words, must outlive it.
  bool Init(SDL_Window* window, void* glContext, const Scene& scene, ProgramCache& programs,
            const look::LookBook& book, std::string* error);
  void ProcessEvent(const SDL_Event& event);
  // Starts an interface frame, first rebuilding the fonts if the scene shows new letters.
  void BeginFrame(const Scene& scene);
  void Draw(Scene& scene);
  // Draws the interface into the bound framebuffer; returns its draw calls.
  int Render(const StartParts& parts = {});
  // Draws the last rendered interface again, as it was.
  int RenderAgain(const StartParts& parts = {});

  // A pointer (the mouse or a finger), in window points. A press on a control clicks it when
  // released over it; a press on the joystick drags it until released, and so does a press on
  // nothing in the lower part of the screen while the joystick is shown: the joystick then comes
  // to the finger, centred where the press began. Each finger is followed on its own.
  void PointerDown(Scene& scene, glm::vec2 at, PointerId id = kMousePointer);
  void PointerMove(glm::vec2 at, PointerId id = kMousePointer);
  void PointerUp(Scene& scene, glm::vec2 at, PointerId id = kMousePointer);
  // The stick reading while the joystick is held, each axis in [-1, 1].
  std::optional<glm::vec2> joystickStick() const;

  // A game controller: the direction buttons move the focus (y down), A presses the control in
  // focus as a tap would. The focus ring shows from the pad's first use until the pointer moves.
  void PadMove(const Scene& scene, glm::vec2 direction);
  void PadPress(Scene& scene);
  void HidePadFocus() { focus_.Show(false); }
  // Whether the joystick is on screen: a controller's stick aims then, and steps the focus else.
  bool joystickShown() const;
  // The control in focus, 0 for none (the ring hidden or nothing to press).
  uint32_t padFocus(const Scene& scene);

  // GlyphSource, for the numbers on cubes.
  float Layout(std::string_view utf8, float height, std::vector<GlyphQuad>* out) const override;
  unsigned texture() const override;

 private:
  void DrawTree(const GameObject& object, Scene& scene);
  void DrawControl(const GameObject& object, const UiRect& rect, Scene& scene);
  void PaintControl(const GameObject& object, const UiBox& box, Scene& scene);
  void BeginMask(const GameObject& object, const UiRect& rect, const UiMask& mask, Scene& scene);
  void EndMask();
  std::vector<PixelRect> MaskClips(int comparison) const;
  void DrawLabels(Scene& scene);
  void DrawPadFocus(const Scene& scene);

  Canvas canvas_;
  FontAtlas fonts_;
  PointerInput pointer_;
  PadFocus focus_;
  const look::LookBook* book_ = nullptr;
  // The masks the control being drawn sits in, outermost first: whether each cuts with the
  // scissor (an outermost rectangle, whose pixels are `hole_`) or with the stencil.
  std::vector<bool> masks_;
  PixelRect hole_;
  int stencilMasks_ = 0;
  bool initialised_ = false;
  UiPainter painter_;
  std::vector<const GameObject*> roots_;  // this frame's, kept to reuse the room
};

}  // namespace gf::desktop
