#include "app/web/DensityGovernor.h"

#include <algorithm>
#include <cmath>

namespace gf::web {

namespace {

// The steps between: each about a third fewer pixels than the one above.
constexpr float kSteps[] = {1.25f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f};

}  // namespace

DensityGovernor::DensityGovernor(float screenRatio, float highest, float start) {
  const float screen = screenRatio > 0 ? screenRatio : 1.0f;
  const float lowest = std::min(1.0f, screen);
  highest = std::clamp(highest, lowest, std::max(lowest, screen));
  levels_.push_back(lowest);
  for (float step : kSteps)
    if (step > lowest && step < highest) levels_.push_back(step);
  if (highest > lowest) levels_.push_back(highest);
  shutUntil_.assign(levels_.size(), 0);
  // The level nearest the start asked for, the lower one between two.
  for (size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i] <= start + 1e-3f) level_ = i;
  StartWindow();
}

void DensityGovernor::StartWindow() {
  windowFrames_ = windowLong_ = 0;
  steadyMs_ = 0;
  steadyFrames_ = steadyLong_ = 0;
}

void DensityGovernor::StepTo(size_t level) {
  const bool up = level > level_;
  if (!up && steppedUpAtMs_ >= 0 && clockMs_ - steppedUpAtMs_ < kFailedStepUpMs) {
    // The step up brought long frames: that level stays shut for a while.
    shutUntil_[level_] = clockMs_ + backoffMs_;
    backoffMs_ = std::min(backoffMs_ * 2, kLongestBackoffMs);
  }
  steppedUpAtMs_ = up ? clockMs_ : -1;
  level_ = level;
  StartWindow();
}

bool DensityGovernor::Frame(double ms) {
  if (!(ms > 0) || ms > kStallMs) return false;
  clockMs_ += ms;
  const bool late = ms > kLongFrameMs;
  windowFrames_++;
  windowLong_ += late ? 1 : 0;
  steadyMs_ += ms;
  steadyFrames_++;
  steadyLong_ += late ? 1 : 0;
  if (windowFrames_ >= kWindowFrames) {
    // Judged a window at a time: the frames since a change all show the density it made.
    const bool slow = windowLong_ >= kLongFramesToStepDown;
    windowFrames_ = windowLong_ = 0;
    if (slow && level_ > 0) {
      StepTo(level_ - 1);
      return true;
    }
  }
  if (steadyLong_ * 100 > steadyFrames_) {
    // Too many long frames to call this level steady: the count starts again.
    steadyMs_ = 0;
    steadyFrames_ = steadyLong_ = 0;
  }
  if (steadyMs_ >= kSteadyMsToStepUp && level_ + 1 < levels_.size() &&
      clockMs_ >= shutUntil_[level_ + 1]) {
    StepTo(level_ + 1);
    return true;
  }
  return false;
}

}  // namespace gf::web
