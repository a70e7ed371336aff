// Taps, clicks and drags on the interface drawn in the last frame, from the mouse and from every
// finger on a touch screen, each on its own. A press on a control clicks it when released over
// it; a press on the joystick drags it until released, and so does a press on nothing in the
// lower part of the screen while the joystick is shown: the joystick then comes to the finger,
// centred where the press began. One pointer aims at a time: a thumb holding the aim while the
// other taps PAUSE or a skill card keeps it, and lifting either ends only what that one did.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/PadFocus.h"
#include "platform/ui.h"

namespace gf {
class Scene;
class GameObject;
}  // namespace gf

namespace gf::desktop {

// Whether the object is a control that takes clicks (a button or a toggle).
bool HasControl(const GameObject& o);

// Which pointer a press, a move or a lift comes from: the mouse, a game pad's press on the control
// in focus, or a finger by the id the touch screen gives it while it is down.
using PointerId = int64_t;
inline constexpr PointerId kMousePointer = std::numeric_limits<PointerId>::min();
inline constexpr PointerId kPadPointer = kMousePointer + 1;

class PointerInput {
 public:
  // While a frame is drawn: what takes taps, in drawing order (the last drawn is on top). Boxes
  // are in window points, y down.
  void StartFrame();
  void AddTarget(const UiBox& box, uint32_t object);
  void AddJoystick(const UiBox& box, uint32_t object);
  void EndFrame();

  // Whether the control is held down with the pointer still over it, so that it looks pressed.
  bool LooksPressed(const Scene& scene, uint32_t control) const;
  // Whether a pointer that went down on the control is still down.
  bool Holds(uint32_t control) const;
  // How far the joystick drawn in `box` moves to sit where a drag off it began.
  glm::vec2 JoystickShift(const UiBox& box) const;

  // A pointer (the mouse or a finger), in window points; `windowHeight` says where the lower part
  // of the screen begins.
  void Down(Scene& scene, PointerId id, glm::vec2 at, float windowHeight);
  void Move(PointerId id, glm::vec2 at);
  void Up(Scene& scene, PointerId id, glm::vec2 at);
  // The stick reading while the joystick is held, each axis in [-1, 1].
  std::optional<glm::vec2> stick() const;
  // Whether the joystick was drawn in the last frame: play, where a controller's stick aims.
  bool joystickShown() const { return joystickShown_; }
  // The controls a tap reaches now: each live button or toggle of the last frame whose box's
  // centre is not covered by something drawn over it, with that box.
  std::vector<FocusTarget> Reachable(const Scene& scene) const;

 private:
  struct Hit {
    UiBox box;
    uint32_t object;
    bool joystick;
  };
  // A pointer that is down: where it is, and what it went down on.
  struct Press {
    PointerId id;
    glm::vec2 at;
    uint32_t control;  // the control it presses, 0 for none
  };
  const Hit* HitAt(glm::vec2 at) const;
  uint32_t ControlOf(const Scene& scene, uint32_t object) const;
  Press* Find(PointerId id);
  const Press* Aiming() const;
  // Starts the drag of `press` from `origin`, unless another pointer has the joystick.
  void StartAiming(const Press& press, glm::vec2 origin, bool floating);

  std::vector<Hit> hits_;
  std::vector<Hit> drawing_;
  std::vector<Press> presses_;       // the pointers down, in the order they went down
  std::optional<PointerId> aiming_;  // the pointer dragging the joystick
  bool floating_ = false;            // the drag began off the joystick, which follows it
  glm::vec2 dragOrigin_{0};          // where the stick reads (0, 0) during the drag
  bool joystickShown_ = false;       // drawn in the last frame
  bool joystickDrawing_ = false;
  UiBox joystickBox_;
};

}  // namespace gf::desktop
