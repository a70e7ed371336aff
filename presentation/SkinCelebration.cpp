/*
 * Compares the number of owned skins with the number last seen, and celebrates the newest when it
 * has grown while the alert is up. Start must run first: it takes the count, the places against
 * the alert and the full size that Update works from. The parts are shown and hidden through the
 * fade of their looks, not by switching objects.
 */
#include "presentation/SkinCelebration.h"

#include <algorithm>
#include <cmath>

#include "game/DataManager.h"
#include "platform/look/book.h"
#include "platform/ui.h"
#include "presentation/PlayOnlyLook.h"

void SkinCelebration::Start() {
  seen_ = record->gameData().haveBalls.size();
  alertRect_ = alert->GetComponent<gf::UiRect>();
  ballRect_ = ball->gameObject().GetComponent<gf::UiRect>();
  ballFromAlert_ = ballRect_->offset - alertRect_->offset;
  for (const gf::GameObject* part : {&name->gameObject(), plate ? &plate->gameObject() : nullptr})
    if (auto* rect = part ? part->GetComponent<gf::UiRect>() : nullptr)
      followers_.emplace_back(rect, rect->offset - alertRect_->offset);
  restSize_ = ballRect_->size;
  Show(0);
}

void SkinCelebration::Update() {
  const std::vector<int>& owned = record->gameData().haveBalls;
  const bool alertUp = alert->activeInHierarchy();
  if (owned.size() != seen_) {
    // Won in play, the skin comes with its alert in the same step.
    if (owned.size() > seen_ && alertUp) {
      skin_ = owned.back();
      age_ = 0;
      ball->color = glm::vec4(glm::vec3(colourOf(skin_)), ball->color.a);
      name->text = nameOf(skin_);
    }
    // Counted even when not celebrated, or a skin that came without the alert would pop in at a
    // later one.
    seen_ = owned.size();
  }
  if (!alertUp) skin_ = -1;
  if (skin_ < 0) {
    Show(0);
    return;
  }
  age_ += clock().unscaledDeltaTime;
  ballRect_->offset = alertRect_->offset + ballFromAlert_;
  for (auto& [rect, fromAlert] : followers_) rect->offset = alertRect_->offset + fromAlert;
  // A pop past full size and back, skipped for a player who asked for less motion.
  const float t = std::clamp(age_ / kPopSeconds, 0.0f, 1.0f);
  const float pop =
      gf::look::CurrentComfort().reducedMotion ? 1.0f : t + 0.35f * std::sin(t * 3.14159265f);
  // Halfway through, pop is 0.5 + 0.35 = 0.85; the floor keeps the first frames from a zero size.
  ballRect_->SetSize(restSize_ * std::max(0.05f, pop));
  Show(1);
}

void SkinCelebration::Show(float strength) {
  for (PlayOnlyLook* look : looks) look->fade = strength;
}
