#include "platform/desktop/MaskClip.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace gf::desktop {

namespace {

// The first pixel whose centre lies at or past `edge`.
int FirstCentreFrom(float edge) {
  return static_cast<int>(std::ceil(edge - 0.5f));
}

}  // namespace

PixelRect CoveredPixels(glm::vec2 min, glm::vec2 max) {
  return {FirstCentreFrom(min.x), FirstCentreFrom(min.y), FirstCentreFrom(max.x),
          FirstCentreFrom(max.y)};
}

PixelRect Intersect(PixelRect a, PixelRect b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

MaskRegion RegionFor(int stencilComparison) {
  // The mask writes 1 over 0 and every test compares the reference 1 with what is there.
  switch (stencilComparison) {
    case 1:  // never
    case 2:  // 1 < stored: nothing is above 1
      return MaskRegion::Nowhere;
    case kStencilEqual:
    case 4:  // 1 <= stored
      return MaskRegion::Inside;
    case 5:  // 1 > stored
    case kStencilNotEqual:
      return MaskRegion::Outside;
    default:  // 1 >= stored, always, or a value the stencil treats as always
      return MaskRegion::Everywhere;
  }
}

std::vector<PixelRect> ClipsFor(MaskRegion region, PixelRect hole, PixelRect screen) {
  std::vector<PixelRect> clips;
  const PixelRect inside = Intersect(hole, screen);
  switch (region) {
    case MaskRegion::Nowhere:
      break;
    case MaskRegion::Everywhere:
      clips.push_back(screen);
      break;
    case MaskRegion::Inside:
      clips.push_back(inside);
      break;
    case MaskRegion::Outside:
      if (inside.empty()) {
        clips.push_back(screen);
        break;
      }
      // Full-width bands above and below the hole, then the two sides beside it.
      clips.push_back({screen.x0, screen.y0, screen.x1, inside.y0});
      clips.push_back({screen.x0, inside.y1, screen.x1, screen.y1});
      clips.push_back({screen.x0, inside.y0, inside.x0, inside.y1});
      clips.push_back({inside.x1, inside.y0, screen.x1, inside.y1});
      break;
  }
  std::erase_if(clips, [](const PixelRect& r) { return r.empty(); });
  return clips;
}

}  // namespace gf::desktop
