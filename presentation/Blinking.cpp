/*
 * Alternates a label between empty and its text in an endless task, 1.3 seconds of game time per
 * cycle.
 */
#include "presentation/Blinking.h"

#include "platform/ui.h"

namespace {
constexpr float kDarkSeconds = 0.3f;
constexpr float kLitSeconds = 1.0f;
constexpr const char* kBlinkText = "BOSS";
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
    flashingText->text.clear();
    co_await gf::WaitSeconds{kDarkSeconds};
    flashingText->text = kBlinkText;
    co_await gf::WaitSeconds{kLitSeconds};
  }
}
