#include "platform/desktop/LabelFit.h"

#include <algorithm>

namespace gf::desktop {

namespace {

// The letters' own side bearings leave room to close up by this much of the height per gap
// before two of them touch.
constexpr float kMostCloseUp = 0.07f;
// Narrower than this a digit stops reading as itself.
constexpr float kNarrowest = 0.72f;

}  // namespace

LabelFit FitLabel(float width, int letters, float height, float maxWidth) {
  LabelFit fit;
  if (maxWidth <= 0 || width <= maxWidth || width <= 0) return fit;
  const int gaps = std::max(0, letters - 1);
  if (gaps > 0)
    fit.closeUp = std::min(kMostCloseUp * height, (width - maxWidth) / static_cast<float>(gaps));
  const float closed = width - fit.closeUp * static_cast<float>(gaps);
  if (closed <= maxWidth) return fit;
  const float narrow = std::max(kNarrowest, maxWidth / closed);
  const float shrink = std::min(1.0f, maxWidth / (closed * narrow));
  fit.scaleX = narrow * shrink;
  fit.scaleY = shrink;
  return fit;
}

}  // namespace gf::desktop
