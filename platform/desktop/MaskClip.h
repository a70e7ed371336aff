// A rectangular mask cut out with scissor rectangles instead of the stencil. On a software
// renderer a stencil mask costs three passes over the frame for one layer (clearing the stencil,
// marking the shape, testing every pixel a masked shape covers); a spotlight's screen-wide
// dimming then pays for the whole screen although only its surround shows. Cut with the
// scissor, the same pixels are drawn and nothing else is touched. Plain data: no GL here.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace gf::desktop {

// Whole pixels of the framebuffer, y down as the interface counts: columns x0 to x1 - 1, rows
// y0 to y1 - 1. Empty when x1 <= x0 or y1 <= y0.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const PixelRect&) const = default;
};

// The pixels a filled rectangle from `min` to `max` (framebuffer pixels) marks: those whose
// centres lie inside it, a centre on its left or top edge counting as inside.
PixelRect CoveredPixels(glm::vec2 min, glm::vec2 max);

// The part of `a` inside `b`.
PixelRect Intersect(PixelRect a, PixelRect b);

// Where a masked shape shows, by the stencil comparison it asks for against a mask that marks
// its shape with one over a cleared zero.
enum class MaskRegion { Nowhere, Inside, Outside, Everywhere };
MaskRegion RegionFor(int stencilComparison);

// Rectangles that together cover the pixels of `region` within `screen`, without overlapping
// (a blended shape drawn in each would otherwise be blended twice where two overlap).
std::vector<PixelRect> ClipsFor(MaskRegion region, PixelRect hole, PixelRect screen);

}  // namespace gf::desktop
