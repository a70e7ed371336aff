// How a label too wide for its place is brought to fit: first its letters close up, then they
// narrow, and only then does the whole label shrink, so that a long number on a small face keeps
// as much of its height as it can.
#pragma once

namespace gf::desktop {

struct LabelFit {
  float closeUp = 0;  // taken from each gap between two letters, in the label's units
  float scaleX = 1;   // across, after closing up
  float scaleY = 1;   // up
};

// The fit of a label `width` wide (its letters' advances) of `letters` letters, `height` high,
// into `maxWidth` (0: no limit). The fitted width never exceeds `maxWidth`.
LabelFit FitLabel(float width, int letters, float height, float maxWidth);

}  // namespace gf::desktop
