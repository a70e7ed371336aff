// The desktop's canvas: the phone's reference layout scaled into a window of any size.
#include <gtest/gtest.h>

#include "platform/desktop/Canvas.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace {

TEST(DesktopCanvas, ScalesTheReferenceLayoutAndStretchesToTheAnchoredEdges) {
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  gf::GameObject* panel = scene.CreateObject("Panel");
  auto* panelRect =
      panel->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(0), glm::vec2(400, 400));
  gf::GameObject* corner = scene.CreateObject("Corner", panel);
  auto* cornerRect =
      corner->AddComponent<gf::UiRect>(glm::vec2(1, 1), glm::vec2(-50, -50), glm::vec2(100, 100));
  gf::GameObject* pause = scene.CreateObject("Pause");
  auto* pauseRect =
      pause->AddComponent<gf::UiRect>(glm::vec2(1, 1), glm::vec2(-80, -80), glm::vec2(90, 90));

  const auto phone = gf::desktop::Canvas::For({720, 1280});
  EXPECT_FLOAT_EQ(phone.scale, 1);
  EXPECT_EQ(phone.BoxOf(*cornerRect).max, cornerRect->Box().max)
      << "same as the UI model's own box";
  EXPECT_EQ(phone.ToWindow({0, 0}), glm::vec2(0, 1280)) << "y up becomes y down";

  const auto half = gf::desktop::Canvas::For({360, 640});
  EXPECT_FLOAT_EQ(half.scale, 0.5f);
  EXPECT_EQ(half.ToWindow(half.BoxOf(*panelRect).center()), glm::vec2(180, 320));

  const auto wide = gf::desktop::Canvas::For({1440, 1280});
  EXPECT_FLOAT_EQ(wide.scale, 1);
  EXPECT_FLOAT_EQ(wide.BoxOf(*pauseRect).center().x, 1440 - 80)
      << "top-right controls stay top right";
  EXPECT_EQ(wide.ToReference(wide.ToWindow({123, 456})), glm::vec2(123, 456));
}

}  // namespace
