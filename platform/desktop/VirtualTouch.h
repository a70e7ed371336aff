// A touch screen on the window, for tests of the fingers: fingers put down, moved and lifted from
// code as SDL hands a driver's touches to the window, and beside them the mouse SDL makes of the
// first finger, which the window must not take for a second pointer. Nothing of SDL shows
// through this header.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace gf::desktop {

class VirtualTouch {
 public:
  // On the window that has the GL context (opened before), `windowSize` window points big.
  explicit VirtualTouch(glm::vec2 windowSize) : windowSize_(windowSize) {}

  // A finger at a point of the window, in window points; the window sees it at its next events.
  void Down(int64_t finger, glm::vec2 at);
  void Move(int64_t finger, glm::vec2 at);
  void Up(int64_t finger, glm::vec2 at);
  // The left button of the mouse SDL makes of a finger, going down or up at a point.
  void MouseOfTouch(bool down, glm::vec2 at);

 private:
  void Finger(uint32_t type, int64_t finger, glm::vec2 at);
  glm::vec2 windowSize_;
};

}  // namespace gf::desktop
