// A game controller's focus: which control A presses. It moves between the controls a tap can
// reach with the pad's direction buttons and is drawn as a ring, so a pad alone plays every screen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui.h"

namespace gf::desktop {

// A control a tap reaches, with the box it takes taps in (window points, y down).
struct FocusTarget {
  uint32_t control = 0;
  UiBox box;
};

class PadFocus {
 public:
  // The control in focus among `targets`: the one focused before while it is still there and no
  // new control has come, else the screen's main control, the largest (PLAY, a skill card,
  // Continue); null when none.
  const FocusTarget* Current(const std::vector<FocusTarget>& targets);
  // Moves the focus to the nearest target whose centre lies in `direction` (y down) of the
  // focused one's; it stays where it is when none does.
  void Move(glm::vec2 direction, const std::vector<FocusTarget>& targets);

  // Drawn only while the pad is what the player uses: the pointer hides it.
  bool shown() const { return shown_; }
  void Show(bool shown) { shown_ = shown; }

 private:
  uint32_t focused_ = 0;
  std::vector<uint32_t> seen_;  // the controls of the last look
  bool shown_ = false;
};

// A controller's stick steps the focus on screens without the joystick, as the direction buttons
// do: one step each time it is pushed most of its way, the next only once it has come back near
// the centre, so that a stick held over gives one step and not one a frame.
class StickSteps {
 public:
  // The stick's reading (each axis in [-1, 1], y down); the step it makes now, if any, along the
  // axis it is pushed the furthest.
  std::optional<glm::vec2> Update(glm::vec2 stick);

 private:
  bool armed_ = true;
};

}  // namespace gf::desktop
