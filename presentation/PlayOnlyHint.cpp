/*
 * Start reads the text's alpha once, and Update writes either that or zero each frame.
 */
#include "presentation/PlayOnlyHint.h"

#include <algorithm>

#include "platform/ui.h"

void PlayOnlyHint::Start() {
  if (const auto* text = gameObject().GetComponent<gf::UiText>()) shownAlpha_ = text->color.a;
}

void PlayOnlyHint::Update() {
  auto* text = gameObject().GetComponent<gf::UiText>();
  if (!text) return;
  // Null entries are skipped, and an empty list leaves the text drawn.
  const bool covered = std::any_of(screens.begin(), screens.end(), [](const gf::GameObject* s) {
    return s && s->activeInHierarchy();
  });
  text->color.a = covered ? 0.0f : shownAlpha_;
}
