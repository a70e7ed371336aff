#include "platform/desktop/PadFocus.h"

#include <algorithm>
#include <limits>

namespace gf::desktop {

namespace {

float Area(const UiBox& box) {
  const glm::vec2 size = box.size();
  return size.x * size.y;
}

// How far a step along `direction` is from `from` to `to`: the way along it, with the way
// across counted twice, so the focus keeps to its row or column. Negative: not that way at all.
float StepCost(glm::vec2 from, glm::vec2 to, glm::vec2 direction) {
  const glm::vec2 d = to - from;
  const float along = glm::dot(d, direction);
  if (along <= 1) return -1;
  const float across = std::abs(d.x * direction.y - d.y * direction.x);
  return along + 2 * across;
}

}  // namespace

const FocusTarget* PadFocus::Current(const std::vector<FocusTarget>& targets) {
  // A screen or panel that opens brings controls that were not there: its main one takes the
  // focus, as the player's eye goes there.
  bool opened = false;
  for (const FocusTarget& t : targets)
    opened = opened || std::find(seen_.begin(), seen_.end(), t.control) == seen_.end();
  seen_.clear();
  for (const FocusTarget& t : targets) seen_.push_back(t.control);
  const auto kept = std::find_if(targets.begin(), targets.end(),
                                 [&](const FocusTarget& t) { return t.control == focused_; });
  if (kept != targets.end() && !opened) return &*kept;
  const FocusTarget* main = nullptr;
  for (const FocusTarget& t : targets)
    if (!main || Area(t.box) > Area(main->box)) main = &t;
  focused_ = main ? main->control : 0;
  return main;
}

void PadFocus::Move(glm::vec2 direction, const std::vector<FocusTarget>& targets) {
  const FocusTarget* from = Current(targets);
  if (!from || glm::length(direction) == 0) return;
  direction = glm::normalize(direction);
  const FocusTarget* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  for (const FocusTarget& t : targets) {
    if (t.control == from->control) continue;
    const float cost = StepCost(from->box.center(), t.box.center(), direction);
    if (cost >= 0 && cost < bestCost) best = &t, bestCost = cost;
  }
  if (best) focused_ = best->control;
}

std::optional<glm::vec2> StickSteps::Update(glm::vec2 stick) {
  constexpr float kPushed = 0.6f;   // most of the stick's way
  constexpr float kCentred = 0.3f;  // back near the centre
  const float push = std::max(std::abs(stick.x), std::abs(stick.y));
  if (push < kCentred) armed_ = true;
  if (!armed_ || push < kPushed) return std::nullopt;
  armed_ = false;
  if (std::abs(stick.x) >= std::abs(stick.y)) return glm::vec2(stick.x > 0 ? 1 : -1, 0);
  return glm::vec2(0, stick.y > 0 ? 1 : -1);
}

}  // namespace gf::desktop
