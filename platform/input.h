// What the player did this frame, as the game reads it. Owned by the scene; the front end (or
// the scenario runner) writes it before the frame and the engine calls `EndFrame` after it.
#pragma once

#include <cmath>

#include <glm/vec2.hpp>

namespace gf {

struct Input {
  int touchCount = 0;        // fingers on the screen
  glm::vec2 joystick{0};     // the fixed on-screen joystick, each component in [-1, 1]
  bool backPressed = false;  // the system back key went down this frame

  // A finger is on the joystick (down) with the given stick reading, or lifted.
  void SetTouch(bool down, glm::vec2 stick) {
    if (!down) {
      Release();
      return;
    }
    touchCount = 1;
    joystick = glm::vec2(ClampAxis(stick.x), ClampAxis(stick.y));
  }
  // Every finger lifted; the stick springs back to the centre.
  void Release() {
    touchCount = 0;
    joystick = glm::vec2(0);
  }
  // The back key went down; reported for the current frame only.
  void PressBack() { backPressed = true; }
  // Clears what lasts a single frame.
  void EndFrame() { backPressed = false; }

 private:
  // A reading outside the stick's range (or not a number at all) never reaches the game.
  static float ClampAxis(float v) {
    return std::isfinite(v) ? std::fmax(-1.0f, std::fmin(1.0f, v)) : 0.0f;
  }
};

}  // namespace gf
