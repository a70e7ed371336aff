// How many canvas pixels the page draws per CSS pixel, chosen from how long its frames run. A
// phone's screen has up to three device pixels per CSS pixel each way, nine times the pixels of
// one, and a browser that refuses the phone's GPU draws them all in software: there the canvas
// gets fewer pixels, which the browser scales up to the screen. While frames run long the
// density steps down, never below one device pixel per CSS pixel; after a long run of frames on
// time it steps back up, and a step up that soon brought long frames back is not tried again for
// a while (twice as long each time), so that the picture does not keep changing.
#pragma once

#include <cstddef>
#include <vector>

namespace gf::web {

class DensityGovernor {
 public:
  // Frames longer than this missed the display's next refresh at 60 Hz.
  static constexpr double kLongFrameMs = 25;
  // A gap longer than this is a stall (a hidden tab, a first compile), not the frame rate.
  static constexpr double kStallMs = 250;
  // Steps down when a quarter of the frames of a window of `kWindowFrames` ran long.
  static constexpr int kWindowFrames = 20;
  static constexpr int kLongFramesToStepDown = 5;
  // Steps up after this long with at most one long frame in a hundred.
  static constexpr double kSteadyMsToStepUp = 4000;
  // A step down this soon after a step up shuts the level above for `kFirstBackoffMs`, doubled
  // each time it happens again, up to `kLongestBackoffMs`.
  static constexpr double kFailedStepUpMs = 3000;
  static constexpr double kFirstBackoffMs = 30000;
  static constexpr double kLongestBackoffMs = 300000;

  // Densities from one device pixel per CSS pixel (or the screen's own, where it has fewer) to
  // `highest`, starting at `start` (brought within them).
  DensityGovernor(float screenRatio, float highest, float start);

  // The time from the last animation frame to this one; true when the density changed.
  bool Frame(double ms);
  float density() const { return levels_[level_]; }
  // The densities it steps between, lowest first.
  const std::vector<float>& levels() const { return levels_; }

 private:
  void StepTo(size_t level);
  void StartWindow();

  std::vector<float> levels_;
  size_t level_ = 0;
  double clockMs_ = 0;  // frames counted since the start
  int windowFrames_ = 0;
  int windowLong_ = 0;
  double steadyMs_ = 0;  // at this level without more than one long frame in a hundred
  int steadyFrames_ = 0;
  int steadyLong_ = 0;
  double steppedUpAtMs_ = -1;      // when the last step up was made; -1 when the last step was down
  std::vector<double> shutUntil_;  // per level: no step up to it before then
  double backoffMs_ = kFirstBackoffMs;
};

}  // namespace gf::web
