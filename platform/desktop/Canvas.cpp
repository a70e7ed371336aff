/*
 * Fits the reference layout into the part of a window that its insets leave free, and places
 * controls on it. `For` settles the insets, scale and size first; the boxes and conversions rest
 * on them. Boxes are worked out with y up and flipped to y down only on the way to the window.
 */
#include "platform/desktop/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"

namespace gf::desktop {

namespace {

// No edge is given more than this share of the window: insets that are wrong (a page's bad
// value, a rotation half done) squeeze the layout, never make it vanish.
constexpr float kMostInsetShare = 0.25f;

float KeptInset(float inset, float side) {
  // NaN would pass through the clamp, so it counts as no inset, as infinity does. Opposite edges
  // together take at most half a side, which keeps the scale above zero.
  return std::isfinite(inset) ? std::clamp(inset, 0.0f, side * kMostInsetShare) : 0.0f;
}

}  // namespace

Canvas Canvas::For(glm::vec2 windowSize, SafeInsets insets) {
  Canvas c;
  c.window = glm::max(windowSize, glm::vec2(1));
  c.insets = {KeptInset(insets.top, c.window.y), KeptInset(insets.right, c.window.x),
              KeptInset(insets.bottom, c.window.y), KeptInset(insets.left, c.window.x)};
  const glm::vec2 safe =
      c.window - glm::vec2(c.insets.left + c.insets.right, c.insets.top + c.insets.bottom);
  // The tighter side decides: 720x1600 without insets gives min(1, 1.25) = 1 and a canvas of
  // 720x1600.
  c.scale = std::min(safe.x / kUiReferenceWidth, safe.y / kUiReferenceHeight);
  c.size = safe / c.scale;
  return c;
}

UiBox Canvas::BoxOf(const UiRect& rect) const {
  UiBox parent{{0, 0}, size};
  for (const GameObject* p = rect.gameObject().parent(); p; p = p->parent())
    if (const UiRect* parentRect = p->GetComponent<UiRect>()) {
      // The recursion climbs on from here, so the nearest ancestor with a rect is enough.
      parent = BoxOf(*parentRect);
      break;
    }
  const glm::vec2 pivotPoint = parent.min + rect.anchor * parent.size() + rect.offset;
  const glm::vec2 min = pivotPoint - rect.pivot * rect.size;
  return {min, min + rect.size};
}

glm::vec2 Canvas::ToWindow(glm::vec2 reference) const {
  return {insets.left + reference.x * scale, window.y - insets.bottom - reference.y * scale};
}

glm::vec2 Canvas::ToReference(glm::vec2 windowPoint) const {
  return {(windowPoint.x - insets.left) / scale,
          (window.y - insets.bottom - windowPoint.y) / scale};
}

UiBox Canvas::WindowBoxOf(const UiBox& reference) const {
  const glm::vec2 a = ToWindow(reference.min), b = ToWindow(reference.max);
  // The flip of y swaps lower and upper corners, so min and max are sorted again.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace gf::desktop
