#include "presentation/Blinking.h"

#include "game/TextCatalogue.h"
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
  StopAllTasks();
}

gf::Task Blinking::BlinkLoop() {
  if (!flashingText) co_return;
  for (;;) {
    flashingText->text.clear();
    co_await gf::WaitSeconds{kDarkSeconds};
    flashingText->text = Tr(TextKey::BossBlink);
    co_await gf::WaitSeconds{kLitSeconds};
  }
}
