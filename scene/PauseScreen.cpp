// The pause menu: the ball figures, the skills taken, the views, reduced motion and the ways out.
#include "scene/Screens.h"

#include <array>
#include <string>

#include "camera/CameraController.h"
#include "game/GameManager.h"

namespace SceneBuild {

namespace {

// One button a view, in a row: the views are numbered as the player sees them, from 1.
void BuildViewButtons(SceneBuilder& b, GameObject* panel, GameManager& gm) {
  b.Label("ViewTitle", panel, {kTop, {0, 530}, {600, 50}}, "CAMERA VIEW", 30);
  const std::array<Handler, 5> views = {[&gm] { gm.changeView0(); }, [&gm] { gm.changeView1(); },
                                        [&gm] { gm.changeView2(); }, [&gm] { gm.changeView3(); },
                                        [&gm] { gm.changeView4(); }};
  for (int i = 0; i < 5; ++i) {
    const float x = static_cast<float>(i - 2) * 112.0f;
    b.Button("ViewButton" + std::to_string(i), panel, {kTop, {x, 600}, {96, 84}},
             std::to_string(i + 1), {views[i]});
  }
}

gf::UiToggle* BuildReducedMotionToggle(SceneBuilder& b, GameObject* panel) {
  GameObject* o =
      b.ToggleControl("ReducedMotionToggle", panel, {kTop, {0, 700}, {420, 76}}, "Reduced motion");
  auto* toggle = o->GetComponent<gf::UiToggle>();
  toggle->AddListener([](bool on) { CameraController::Instance().SetReducedMotion(on); });
  return toggle;
}

}  // namespace

void BuildPause(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  // Tall enough to hold RESUME above the two ways out.
  gm.PausePanel = b.Panel("PausePanel", canvas, {kCentre, {0, 20}, {640, 1000}}, false);
  b.Label("PauseTitle", gm.PausePanel, {kTop, {0, 70}, {600, 90}}, "PAUSED", 56);
  b.Label("BallPowerTitle", gm.PausePanel, {kTop, {-150, 168}, {260, 50}}, "Ball power", 30);
  gm.BallPowerT = b.Label("BallPowerT", gm.PausePanel, {kTop, {-150, 222}, {260, 56}}, "1", 44);
  b.Label("BallHpTitle", gm.PausePanel, {kTop, {150, 168}, {260, 50}}, "Ball HP", 30);
  gm.BallHpT = b.Label("BallHpT", gm.PausePanel, {kTop, {150, 222}, {260, 56}}, "20", 44);
  // Two rows of thumbnails, one a skill, between the ball figures and the views.
  gm.HistoryPanel =
      b.Panel("HistoryPanel", gm.PausePanel, {kTop, {0, 385}, {600, 240}}, true, {0, 0, 0, 0.3f});
  gm.HistoryPanel->AddComponent<gf::Animator>();
  // Under the thumbnails: the same skills in words, with their levels.
  b.Label("HistorySummary", gm.HistoryPanel, {kBottom, {0, -58}, {580, 108}}, "", 20);
  BuildViewButtons(b, gm.PausePanel, gm);
  gm.mainCamera->GetComponent<CameraController>()->reducedMotionToggle =
      BuildReducedMotionToggle(b, gm.PausePanel);
  b.Button("PauseRestartButton", gm.PausePanel, {kBottom, {-140, -90}, {240, 100}}, "RESTART",
           {[&gm] { gm.Resume(); }, [&gm] { gm.Restart_AutoShowAd(); }});
  b.Button("PauseHomeButton", gm.PausePanel, {kBottom, {140, -90}, {240, 100}}, "HOME",
           {[&gm] { gm.Resume(); }, [&gm] { gm.GoHome(); }});
  // Shown and hidden on its own, over the pause panel's lower part: made after it so that it is
  // drawn on top.
  gm.ResumeButton = b.Button("ResumeButton", canvas, {kCentre, {0, 318}, {360, 100}}, "RESUME",
                             {[&gm] { gm.Resume(); }}, false);
}

}  // namespace SceneBuild
