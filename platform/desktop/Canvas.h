// The reference layout stretched to a window the way a phone canvas scales: one factor that
// fits 720x1280 inside the window, with the extra room going to the edges the controls are
// anchored to.
#pragma once

#include <glm/glm.hpp>

#include "platform/ui.h"

namespace gf::desktop {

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
  // A box on the canvas in window points, y down.
  UiBox WindowBoxOf(const UiBox& reference) const;
};

}  // namespace gf::desktop
