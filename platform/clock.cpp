#include "platform/clock.h"

#include <algorithm>

namespace gf {

namespace {
// Frames of 1/60 s add up to 0.02 s steps only approximately in binary; this keeps a step that is
// due by a rounding error from slipping to the next frame.
constexpr double kStepTolerance = 1e-9;
// A frame that took very long (a debugger, a stalled machine) must not owe unbounded steps.
constexpr int kMaxStepsPerFrame = 25;
}  // namespace

int Clock::BeginFrame(double realSeconds) {
  ++frameCount;
  const double scaled = realSeconds * std::max(0.0f, timeScale);
  unscaledDeltaTime = static_cast<float>(realSeconds);
  deltaTime = static_cast<float>(scaled);
  realTime += realSeconds;
  gameTime += scaled;
  physicsDebt += scaled;
  int steps = 0;
  while (physicsDebt + kStepTolerance >= kFixedStep && steps < kMaxStepsPerFrame) {
    physicsDebt -= kFixedStep;
    ++steps;
  }
  if (steps == kMaxStepsPerFrame) physicsDebt = std::min(physicsDebt, double{kFixedStep});
  physicsDebt = std::max(0.0, physicsDebt);
  return steps;
}

}  // namespace gf
