// The reference layout stretched to a window the way a phone canvas scales: one factor that
// fits 720x1280 inside the window's safe area, with the extra room going to the edges the
// controls are anchored to.
#pragma once

#include <glm/glm.hpp>

#include "platform/ui.h"

namespace gf::desktop {

// How far in from each edge of the window a phone's notch, rounded corners or home bar reach, in
// window points. The controls keep inside; the scene and the backdrops still fill the window.
struct SafeInsets {
  float top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const SafeInsets&) const = default;
};

struct Canvas {
  glm::vec2 window{kUiReferenceWidth, kUiReferenceHeight};  // window points
  SafeInsets insets;                                        // as kept, within the window
  float scale = 1;                                          // window points per reference pixel
  glm::vec2 size{kUiReferenceWidth, kUiReferenceHeight};    // the safe area in reference pixels

  static Canvas For(glm::vec2 windowSize, SafeInsets insets = {});
  // The control's box on this canvas (y up, reference pixels).
  UiBox BoxOf(const UiRect& rect) const;
  // Reference pixels (y up, from the safe area's lower left corner) to window points (y down,
  // from the window's upper left corner), and back.
  glm::vec2 ToWindow(glm::vec2 reference) const;
  glm::vec2 ToReference(glm::vec2 windowPoint) const;
  // A box on the canvas in window points, y down.
  UiBox WindowBoxOf(const UiBox& reference) const;
};

}  // namespace gf::desktop
