/*
 * Turns presses, moves and lifts into clicks on controls and a joystick reading, tested against
 * the boxes the last finished frame put up. Drawing fills one list between StartFrame and
 * EndFrame, which then swaps it in, so a pointer event midway through still meets a complete
 * frame. Down records what a pointer landed on and may make it the one that aims; Up clicks only
 * if the same control lies under the release. Controls are kept as ids and resolved again at each
 * use, so an object that no longer resolves is skipped.
 */
#include "platform/desktop/PointerInput.h"

#include <algorithm>

#include "platform/scene.h"

namespace gf::desktop {

namespace {

// A press on nothing below this fraction of the window's height aims.
constexpr float kDragAimFromHeight = 0.55f;

}  // namespace

bool HasControl(const GameObject& o) {
  return o.GetComponent<UiButton>() || o.GetComponent<UiToggle>();
}

void PointerInput::StartFrame() {
  drawing_.clear();
  joystickDrawing_ = false;
}

void PointerInput::AddTarget(const UiBox& box, uint32_t object) {
  drawing_.push_back({box, object, false});
}

void PointerInput::AddJoystick(const UiBox& box, uint32_t object) {
  drawing_.push_back({box, object, true});
  joystickBox_ = box;
  joystickDrawing_ = true;
}

void PointerInput::EndFrame() {
  hits_.swap(drawing_);
  joystickShown_ = joystickDrawing_;
  // A hidden joystick lets go of its finger, which aims no more even if the joystick comes back.
  if (!joystickShown_) aiming_.reset();
}

// The hit is looked up afresh at the pointer's present place, so sliding off the control ends the
// pressed look and sliding back restores it, while Holds stays true throughout.
bool PointerInput::LooksPressed(const Scene& scene, uint32_t control) const {
  return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) {
    const Hit* hit = p.control == control ? HitAt(p.at) : nullptr;
    return hit && ControlOf(scene, hit->object) == control;
  });
}

bool PointerInput::Holds(uint32_t control) const {
  return control && std::any_of(presses_.begin(), presses_.end(),
                                [&](const Press& p) { return p.control == control; });
}

// Takes the box at its resting place. One centred at (200, 700) with a drag begun at (120, 650)
// shifts by (-80, -50); a drag begun on the joystick itself shifts nothing.
glm::vec2 PointerInput::JoystickShift(const UiBox& box) const {
  return Aiming() && floating_ ? dragOrigin_ - box.center() : glm::vec2(0);
}

const PointerInput::Hit* PointerInput::HitAt(glm::vec2 at) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->box.Contains(at)) return &*it;
  return nullptr;
}

// A label or picture inside a button counts as that button: the walk goes up the parents to the
// nearest control, and gives 0 when there is none.
uint32_t PointerInput::ControlOf(const Scene& scene, uint32_t object) const {
  for (const GameObject* o = scene.Resolve(object); o; o = o->parent())
    if (HasControl(*o)) return o->id();
  return 0;
}

PointerInput::Press* PointerInput::Find(PointerId id) {
  auto it =
      std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id; });
  return it == presses_.end() ? nullptr : &*it;
}

const PointerInput::Press* PointerInput::Aiming() const {
  if (!aiming_) return nullptr;
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&](const Press& p) { return p.id == *aiming_; });
  return it == presses_.end() ? nullptr : &*it;
}

void PointerInput::StartAiming(const Press& press, glm::vec2 origin, bool floating) {
  if (Aiming()) return;  // the thumb already on the joystick keeps it
  aiming_ = press.id;
  floating_ = floating;
  dragOrigin_ = origin;
}

void PointerInput::Down(Scene& scene, PointerId id, glm::vec2 at, float windowHeight) {
  // A pointer already down (its lift never came) starts afresh.
  std::erase_if(presses_, [&](const Press& p) { return p.id == id; });
  if (aiming_ == id) aiming_.reset();
  const Hit* hit = HitAt(at);
  // A press on the joystick stores control 0, so its release clicks nothing.
  presses_.push_back({id, at, hit && !hit->joystick ? ControlOf(scene, hit->object) : 0});
  const Press& press = presses_.back();
  if (hit && hit->joystick) {
    StartAiming(press, joystickBox_.center(), false);
  } else if (!hit && joystickShown_ && at.y >= windowHeight * kDragAimFromHeight) {
    // Players of the genre aim by dragging anywhere low on the screen, not only on the stick.
    StartAiming(press, at, true);
  }
}

std::vector<FocusTarget> PointerInput::Reachable(const Scene& scene) const {
  std::vector<FocusTarget> targets;
  for (const Hit& hit : hits_) {
    if (hit.joystick) continue;
    const uint32_t control = ControlOf(scene, hit.object);
    if (!control) continue;
    auto known = std::find_if(targets.begin(), targets.end(),
                              [&](const FocusTarget& t) { return t.control == control; });
    if (known == targets.end()) {
      targets.push_back({control, hit.box});
      continue;
    }
    // A control's picture and its labels take taps together.
    known->box.min = glm::min(known->box.min, hit.box.min);
    known->box.max = glm::max(known->box.max, hit.box.max);
  }
  // The centre tested is that of the joined box, and whatever is topmost there must lead back to
  // the same control. Buttons without handlers drop out too; toggles are not asked about theirs.
  std::erase_if(targets, [&](const FocusTarget& t) {
    const Hit* top = HitAt(t.box.center());
    const GameObject* o = scene.Resolve(t.control);
    const auto* button = o ? o->GetComponent<UiButton>() : nullptr;
    return !top || ControlOf(scene, top->object) != t.control ||
           (button && button->handlerCount() == 0);
  });
  return targets;
}

void PointerInput::Move(PointerId id, glm::vec2 at) {
  if (Press* press = Find(id)) press->at = at;
}

void PointerInput::Up(Scene& scene, PointerId id, glm::vec2 at) {
  Press* press = Find(id);
  if (!press) return;
  // Copied out because erasing the press leaves the pointer to it invalid.
  const uint32_t pressed = press->control;
  std::erase_if(presses_, [&](const Press& p) { return p.id == id; });
  if (aiming_ == id) aiming_.reset();
  if (!pressed) return;
  const Hit* hit = HitAt(at);
  if (!hit || ControlOf(scene, hit->object) != pressed) return;
  GameObject* control = scene.Resolve(pressed);
  if (!control) return;
  if (auto* button = control->GetComponent<UiButton>())
    button->Click();
  else if (auto* toggle = control->GetComponent<UiToggle>())
    toggle->Click();
}

std::optional<glm::vec2> PointerInput::stick() const {
  const Press* aim = Aiming();
  if (!aim) return std::nullopt;
  const glm::vec2 centre = dragOrigin_;
  // Half the box's shorter side is full deflection, and at least 1 keeps the division sound for an
  // empty box. With a 200 by 160 box the radius is 80: a drag 120 right and 160 down gives (1.5,
  // -2), of length 2.5, and is cut to (0.6, -0.8).
  const float radius =
      std::max(1.0f, 0.5f * std::min(joystickBox_.size().x, joystickBox_.size().y));
  glm::vec2 d = (aim->at - centre) / radius;
  d.y = -d.y;  // window points grow downwards, the stick's y grows up
  const float len = glm::length(d);
  return len > 1 ? d / len : d;
}

}  // namespace gf::desktop
