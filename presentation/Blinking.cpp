#include "presentation/Blinking.h"

#include "game/TextCatalogue.h"
#include "platform/look/book.h"
#include "platform/ui.h"

namespace {
constexpr float kDarkSeconds = 0.3f;
constexpr float kLitSeconds = 1.0f;
}  // namespace

void Blinking::OnEnable() {
  flashingText = gameObject().GetComponent<gf::UiText>();
  StartTask(BlinkLoop());
}

void Blinking::OnDisable() {
  // Without this, a loop left over could write to the label alongside the next one.
  StopAllTasks();
}

gf::Task Blinking::BlinkLoop() {
  if (!flashingText) co_return;
  for (;;) {
    // Shown steadily for a player who asked for less motion; the beat goes on either way.
    if (gf::look::CurrentComfort().reducedMotion)
      flashingText->text = Tr(TextKey::BossBlink);
    else
      flashingText->text.clear();
    co_await gf::WaitSeconds{kDarkSeconds};
    flashingText->text = Tr(TextKey::BossBlink);
    co_await gf::WaitSeconds{kLitSeconds};
  }
}
