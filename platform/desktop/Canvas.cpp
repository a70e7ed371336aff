/*
 * Places controls in reference pixels, y up, and converts to window points, y down. `For` fixes
 * the scale that the conversions share, and `WindowBoxOf` carries a box from `BoxOf` to the
 * window.
 */
#include "platform/desktop/Canvas.h"

#include <algorithm>

#include "platform/scene.h"

namespace gf::desktop {

Canvas Canvas::For(glm::vec2 windowSize) {
  Canvas c;
  // At least one point a side keeps the scale above zero, since later steps divide by it.
  c.window = glm::max(windowSize, glm::vec2(1));
  // A 1440x1280 window gives min(2, 1) = 1, so the canvas becomes 1440x1280 reference pixels.
  c.scale = std::min(c.window.x / kUiReferenceWidth, c.window.y / kUiReferenceHeight);
  c.size = c.window / c.scale;
  return c;
}

UiBox Canvas::BoxOf(const UiRect& rect) const {
  UiBox parent{{0, 0}, size};
  for (const GameObject* p = rect.gameObject().parent(); p; p = p->parent())
    if (const UiRect* parentRect = p->GetComponent<UiRect>()) {
      // The nearest ancestor with a rect resolves its own parents by recursion.
      parent = BoxOf(*parentRect);
      break;
    }
  const glm::vec2 pivotPoint = parent.min + rect.anchor * parent.size() + rect.offset;
  const glm::vec2 min = pivotPoint - rect.pivot * rect.size;
  return {min, min + rect.size};
}

glm::vec2 Canvas::ToWindow(glm::vec2 reference) const {
  return {reference.x * scale, window.y - reference.y * scale};
}

glm::vec2 Canvas::ToReference(glm::vec2 windowPoint) const {
  return {windowPoint.x / scale, (window.y - windowPoint.y) / scale};
}

UiBox Canvas::WindowBoxOf(const UiBox& reference) const {
  const glm::vec2 a = ToWindow(reference.min), b = ToWindow(reference.max);
  // Flipping y swaps top and bottom, so the corners are sorted again.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace gf::desktop
