// Taps, clicks and drags on the interface drawn in the last frame. A press on a control clicks it
// when released over it; a press on the joystick drags it until released, and so does a press on
// nothing in the lower part of the screen while the joystick is shown: the joystick then comes to
// the finger, centred where the press began.
#pragma once

#include <cstdint>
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
  // The control a press is on, 0 for none.
  uint32_t pressedControl() const { return pressed_; }
  // How far the joystick drawn in `box` moves to sit where a drag off it began.
  glm::vec2 JoystickShift(const UiBox& box) const;

  // The pointer (mouse or finger), in window points; `windowHeight` says where the lower part of
  // the screen begins.
  void Down(Scene& scene, glm::vec2 at, float windowHeight);
  void Move(glm::vec2 at);
  void Up(Scene& scene, glm::vec2 at);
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
  const Hit* HitAt(glm::vec2 at) const;
  uint32_t ControlOf(const Scene& scene, uint32_t object) const;

  std::vector<Hit> hits_;
  std::vector<Hit> drawing_;
  uint32_t pressed_ = 0;
  bool dragging_ = false;
  bool floating_ = false;       // the drag began off the joystick, which follows it
  glm::vec2 dragOrigin_{0};     // where the stick reads (0, 0) during the drag
  bool joystickShown_ = false;  // drawn in the last frame
  bool joystickDrawing_ = false;
  glm::vec2 pointer_{0};
  UiBox joystickBox_;
};

}  // namespace gf::desktop
