// The desktop's canvas: the phone's reference layout scaled into a window of any size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

// A phone's notch and home bar: the top row keeps below the one, the joystick above the other,
// and the whole layout is inside the safe area whatever its shape.
TEST(DesktopCanvas, KeepsTheLayoutInsideTheSafeArea) {
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  auto* pause = scene.CreateObject("Pause")->AddComponent<gf::UiRect>(
      glm::vec2(1, 1), glm::vec2(-80, -80), glm::vec2(90, 90));
  auto* score = scene.CreateObject("Score")->AddComponent<gf::UiRect>(
      glm::vec2(0, 1), glm::vec2(150, -40), glm::vec2(300, 80));
  auto* stick = scene.CreateObject("Stick")->AddComponent<gf::UiRect>(
      glm::vec2(0.5f, 0), glm::vec2(0, 200), glm::vec2(300, 300));
  auto* corner = scene.CreateObject("Corner")->AddComponent<gf::UiRect>(
      glm::vec2(0, 0), glm::vec2(0, 0), glm::vec2(10, 10));
  corner->pivot = glm::vec2(0);
  struct Case {
    const char* name;
    glm::vec2 window;
    gf::desktop::SafeInsets insets;
  };
  const Case cases[] = {
      {"notched phone", {390, 844}, {47, 0, 34, 0}},
      {"notch on its side", {844, 390}, {0, 47, 21, 47}},
      {"short and notched", {360, 640}, {60, 0, 40, 0}},
      {"insets all round", {720, 1280}, {30, 20, 50, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto canvas = gf::desktop::Canvas::For(c.window, c.insets);
    const float top = c.insets.top, bottom = c.window.y - c.insets.bottom;
    const float left = c.insets.left, right = c.window.x - c.insets.right;
    for (const gf::UiRect* rect : {pause, score, stick, corner}) {
      const gf::UiBox box = canvas.WindowBoxOf(canvas.BoxOf(*rect));
      SCOPED_TRACE(rect->gameObject().name);
      EXPECT_GE(box.min.y, top - 1e-3f);
      EXPECT_LE(box.max.y, bottom + 1e-3f);
      EXPECT_GE(box.min.x, left - 1e-3f);
      EXPECT_LE(box.max.x, right + 1e-3f);
    }
    // The anchored edges are the safe area's own: the top row is not pushed further down than
    // the notch, nor the corner box off the home bar's edge.
    EXPECT_NEAR(canvas.WindowBoxOf(canvas.BoxOf(*pause)).min.y, top + 35 * canvas.scale, 1e-3f);
    EXPECT_NEAR(canvas.WindowBoxOf(canvas.BoxOf(*pause)).max.x, right - 35 * canvas.scale, 1e-3f);
    const gf::UiBox cornerBox = canvas.WindowBoxOf(canvas.BoxOf(*corner));
    EXPECT_NEAR(cornerBox.max.y, bottom, 1e-3f);
    EXPECT_NEAR(cornerBox.min.x, left, 1e-3f);
    for (const glm::vec2 point : {glm::vec2(0, 0), glm::vec2(123, 456), canvas.size}) {
      const glm::vec2 back = canvas.ToReference(canvas.ToWindow(point));
      EXPECT_NEAR(back.x, point.x, 1e-3f);
      EXPECT_NEAR(back.y, point.y, 1e-3f);
    }
    const glm::vec2 tap{c.window.x * 0.3f, c.window.y * 0.8f};
    const glm::vec2 tapBack = canvas.ToWindow(canvas.ToReference(tap));
    EXPECT_NEAR(tapBack.x, tap.x, 1e-3f);
    EXPECT_NEAR(tapBack.y, tap.y, 1e-3f);
  }
}

// Insets that make no sense (from a page's bad value or a rotation half done) neither turn the
// layout inside out nor squeeze it to nothing.
TEST(DesktopCanvas, KeepsALayoutWhateverTheInsets) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const gf::desktop::SafeInsets bad[] = {
      {nan, nan, nan, nan}, {-50, -50, -50, -50}, {5000, 5000, 5000, 5000}, {inf, 0, -inf, 0}};
  for (const auto& insets : bad) {
    const auto canvas = gf::desktop::Canvas::For({390, 844}, insets);
    SCOPED_TRACE(testing::Message() << insets.top << " " << insets.bottom);
    EXPECT_TRUE(std::isfinite(canvas.scale));
    EXPECT_GE(canvas.scale, 0.5f * 390 / 720) << "at least half the width is kept";
    for (const float inset :
         {canvas.insets.top, canvas.insets.right, canvas.insets.bottom, canvas.insets.left})
      EXPECT_GE(inset, 0);
    const glm::vec2 topRight = canvas.ToWindow(canvas.size);
    EXPECT_GE(topRight.y, 0);
    EXPECT_LE(topRight.x, 390);
  }
}

}  // namespace
