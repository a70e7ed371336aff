/*
 * Places controls on the reference layout and turns taps into handler calls. Boxes are worked out
 * anew on each request by climbing the parents, while toggles pass each change through one setter
 * that keeps groups exclusive before it notifies.
 */
#include "platform/ui.h"

#include <cmath>

#include "platform/journal.h"
#include "platform/log.h"

namespace gf {

namespace {
const UiRect* ParentRect(const GameObject& object) {
  for (const GameObject* p = object.parent(); p; p = p->parent())
    if (const UiRect* rect = p->GetComponent<UiRect>()) return rect;
  return nullptr;
}
}  // namespace

UiBox UiRect::Box() const {
  const UiRect* parentRect = ParentRect(gameObject());
  const UiBox parent =
      parentRect ? parentRect->Box() : UiBox{{0, 0}, {kUiReferenceWidth, kUiReferenceHeight}};
  // With the default anchor, offset, pivot and size directly on the screen, the pivot lands at
  // (360, 640) and the box spans (310, 590) to (410, 690).
  const glm::vec2 pivotPoint = parent.min + anchor * parent.size() + offset;
  const glm::vec2 min = pivotPoint - pivot * size;
  return {min, min + size};
}

void UiImage::SetFillAmount(float amount) {
  // Not a number is tested first because fmin and fmax drop it for the other operand, which would
  // give 1.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::fmax(0.0f, std::fmin(1.0f, amount));
}

bool UiButton::Click() {
  if (!interactable || !gameObject().activeInHierarchy()) return false;
  JournalClick(gameObject());
  RunHandlers();
  return true;
}

void UiButton::RunHandlers() {
  const auto handlers = handlers_;
  for (const auto& handler : handlers)
    if (handler) handler();
}

void UiToggle::SetIsOn(bool on) {
  Set(on, true);
}
void UiToggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

bool UiToggle::Click() {
  if (!interactable || !gameObject().activeInHierarchy()) return false;
  JournalClick(gameObject());
  // Tapping a grouped toggle that is already on changes nothing and runs no handler, yet counts as
  // taken.
  Set(group.empty() ? !isOn_ : true, true);
  return true;
}

void UiToggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  if (on && !group.empty()) TurnOffOthersInGroup(notify);
  if (notify) Notify();
}

void UiToggle::TurnOffOthersInGroup(bool notify) {
  for (UiToggle* other : gameObject().scene().FindComponents<UiToggle>(true))
    if (other != this && other->group == group && other->isOn_) other->Set(false, notify);
}

void UiToggle::Notify() {
  const auto handlers = handlers_;
  // Fixed before the loop, so each handler gets the same value even if an earlier one changes the
  // toggle.
  const bool value = isOn_;
  for (const auto& handler : handlers)
    if (handler) handler(value);
}

std::string* TextOf(const GameObject& object) {
  UiText* text = object.GetComponentInChildren<UiText>();
  return text ? &text->text : nullptr;
}

void SetText(GameObject* label, const std::string& text) {
  if (!label) return;
  if (std::string* target = TextOf(*label)) {
    *target = text;
    return;
  }
  Log::Warning("no text label on " + label->name);
}

}  // namespace gf
