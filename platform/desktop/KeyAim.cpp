#include "platform/desktop/KeyAim.h"

#include <algorithm>

namespace gf::desktop {

void KeyAim::Update(float seconds, bool left, bool right, bool centre) {
  seconds = std::max(0.0f, seconds);
  if (centre) {
    x_ = 0;
    held_ = 0;
    settle_ = kSettleSeconds;
    return;
  }
  if (left == right) {  // neither, or both pulling against each other
    held_ = 0;
    settle_ = std::max(0.0f, settle_ - seconds);
    return;
  }
  // The speed over this frame: the mean of its ends on the ramp, so the turn does not depend on
  // how the time is cut into frames.
  const auto rate = [](float t) {
    return kStartRate + (kTopRate - kStartRate) * std::min(1.0f, t / kRampSeconds);
  };
  const float step = 0.5f * (rate(held_) + rate(held_ + seconds)) * seconds;
  held_ += seconds;
  x_ = std::clamp(x_ + (right ? step : -step), -1.0f, 1.0f);
  settle_ = kSettleSeconds;
}

void KeyAim::Follow(float x) {
  x_ = std::clamp(x, -1.0f, 1.0f);
}

}  // namespace gf::desktop
