/*
 * Shows a note until its real-time countdown runs out, and raises one when the number in a watched
 * label grows. The label's last text is the memory between frames: while it is empty, the next
 * number is recorded without a banner.
 */
#include "presentation/PassingNotes.h"

#include <charconv>

#include "game/SceneObjects.h"
#include "game/TextCatalogue.h"
#include "platform/ui.h"

void PassingNote::Show(const std::string& text) {
  SetText(&gameObject(), text);
  left_ = seconds;
  gameObject().SetActive(true);
}

void PassingNote::Update() {
  left_ -= clock().unscaledDeltaTime;
  if (left_ <= 0) gameObject().SetActive(false);
}

namespace {
int NumberIn(const std::string& text) {
  int n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}
}  // namespace

void WaveBanner::Update() {
  if (!waveNumber || !banner || !waveNumber->activeInHierarchy()) {
    lastShown_.clear();  // home or game over: the next game's first wave is not news
    return;
  }
  // Done before the unchanged-label return below, so a panel opened in mid-wave still hides the
  // banner.
  for (const gf::GameObject* cover : covers)
    if (cover && cover->activeInHierarchy() && banner->gameObject().activeSelf())
      banner->gameObject().SetActive(false);
  const auto* label = waveNumber->GetComponent<gf::UiText>();
  if (!label || label->text == lastShown_) return;
  // Compared as numbers, because as text "10" sorts before "9".
  const bool up = !lastShown_.empty() && NumberIn(label->text) > NumberIn(lastShown_);
  lastShown_ = label->text;
  if (up) banner->Show(TrFormat(TextKey::WaveN, {label->text}));
}
