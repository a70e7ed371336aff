#include "presentation/FrameCheck.h"

#include <cstdio>

#include "platform/ui.h"

namespace {
constexpr float kSmoothing = 0.1f;
constexpr int kFontPercentOfScreen = 2;  // of the screen's height, in whole pixels
}  // namespace

void FrameCheck::Awake() {
  label_ = gameObject().GetComponent<gf::ImmediateLabel>();
  if (!label_) label_ = gameObject().AddComponent<gf::ImmediateLabel>();
  label_->position = {0, 0};
  label_->color = glm::vec4(1);
  label_->screenPercent = kFontPercentOfScreen;
}

void FrameCheck::Update() {
  // A stopped game has no frame time worth showing: the readout holds its last value.
  if (clock().timeScale != 0) deltaTime += (clock().deltaTime - deltaTime) * kSmoothing;
  label_->text = Readout();
}

std::string FrameCheck::Readout() const {
  // Before the first frame there is no rate to show rather than an infinite one.
  const float fps = deltaTime > 0 ? 1 / deltaTime : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", deltaTime * 1000, fps);
  return text;
}
