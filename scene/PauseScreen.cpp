// The pause menu: the ball figures, the skills taken, the views, the comfort choices (reduced
// motion, colour-safe, the language, the text size) and the ways out.
#include "scene/Screens.h"

#include <array>
#include <cmath>
#include <string>

#include "camera/CameraController.h"
#include "game/GameManager.h"
#include "game/Settings.h"
#include "platform/engine.h"
#include "platform/look/book.h"

namespace SceneBuild {

namespace {

// The comfort choices share one row of four.
constexpr float kChoiceRow = 700;
constexpr glm::vec2 kChoiceSize{146, 76};
float ChoiceColumn(int i) {
  return (static_cast<float>(i) - 1.5f) * 152.0f;
}

// One button a view, in a row: the views are numbered as the player sees them, from 1.
void BuildViewButtons(SceneBuilder& b, GameObject* panel, GameManager& gm) {
  b.Label("ViewTitle", panel, {kTop, {0, 530}, {600, 50}}, TextKey::CameraView, 30);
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
      b.ToggleControl("ReducedMotionToggle", panel,
                      {kTop, {ChoiceColumn(0), kChoiceRow}, kChoiceSize}, TextKey::ReducedMotion);
  auto* toggle = o->GetComponent<gf::UiToggle>();
  toggle->AddListener([](bool on) {
    CameraController::Instance().SetReducedMotion(on);
    UpdateSettings(gf::Engine::Current().settingsDirectory(),
                   [on](Settings& s) { s.reducedMotion = on; });
  });
  return toggle;
}

// Colour-safe balls and cubes for this and every later game.
void BuildColourSafeToggle(SceneBuilder& b, GameObject* panel) {
  GameObject* o =
      b.ToggleControl("ColourSafeToggle", panel, {kTop, {ChoiceColumn(1), kChoiceRow}, kChoiceSize},
                      TextKey::ColourSafe);
  auto* toggle = o->GetComponent<gf::UiToggle>();
  toggle->SetIsOnWithoutNotify(gf::look::CurrentComfort().colourSafe);
  toggle->AddListener([](bool on) {
    gf::look::CurrentComfort().colourSafe = on;
    UpdateSettings(gf::Engine::Current().persistentDataPath,
                   [on](Settings& s) { s.colourSafe = on; });
  });
}

// Beside the switches: each tap shows every text in the other language, and keeps the choice.
void BuildLanguageButton(SceneBuilder& b, GameObject* panel) {
  gf::Scene& scene = b.scene();
  GameObject* button =
      b.Button("LanguageButton", panel, {kTop, {ChoiceColumn(2), kChoiceRow}, kChoiceSize},
               TextKey::LanguageChoice, {[&scene] {
                 const Language next =
                     CurrentLanguage() == Language::English ? Language::Korean : Language::English;
                 ApplyLanguage(scene, next);
                 UpdateSettings(gf::Engine::Current().persistentDataPath,
                                [next](Settings& s) { s.language = LanguageCode(next); });
               }});
  // As large as the switch beside it.
  button->children().back()->GetComponent<gf::UiText>()->fontSize = 28;
}

// Its label names the text size in the current language, whatever changed last.
class TextSizeLabel : public gf::Behaviour {
 public:
  gf::UiText* label = nullptr;
  void Update() override {
    label->text =
        TrFormat(TextKey::TextSize, {std::to_string(std::lround(gf::UiTextScale() * 100))});
  }
};

// Each tap draws every text a step larger, back to the plain size after the largest.
void BuildTextSizeButton(SceneBuilder& b, GameObject* panel) {
  GameObject* button = b.Button(
      "TextSizeButton", panel, {kTop, {ChoiceColumn(3), kChoiceRow}, kChoiceSize}, " ", {[] {
        const float next = gf::UiTextScale() >= gf::kMaxUiTextScale - 0.01f
                               ? gf::kMinUiTextScale
                               : gf::UiTextScale() + 0.25f;
        gf::SetUiTextScale(next);
        UpdateSettings(gf::Engine::Current().persistentDataPath,
                       [next](Settings& s) { s.textScale = next; });
      }});
  auto* text = button->children().back()->GetComponent<gf::UiText>();
  text->fontSize = 28;
  button->AddComponent<TextSizeLabel>()->label = text;
}

}  // namespace

void BuildPause(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  // Tall enough to hold RESUME above the two ways out.
  gm.PausePanel = b.Panel("PausePanel", canvas, {kCentre, {0, 20}, {640, 1000}}, false);
  b.Label("PauseTitle", gm.PausePanel, {kTop, {0, 70}, {600, 90}}, TextKey::Paused, 56);
  b.Label("BallPowerTitle", gm.PausePanel, {kTop, {-150, 168}, {260, 50}}, TextKey::BallPower, 30);
  gm.BallPowerT = b.Label("BallPowerT", gm.PausePanel, {kTop, {-150, 222}, {260, 56}}, "1", 44);
  b.Label("BallHpTitle", gm.PausePanel, {kTop, {150, 168}, {260, 50}}, TextKey::BallHp, 30);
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
  BuildColourSafeToggle(b, gm.PausePanel);
  BuildLanguageButton(b, gm.PausePanel);
  BuildTextSizeButton(b, gm.PausePanel);
  b.Button("PauseRestartButton", gm.PausePanel, {kBottom, {-140, -90}, {240, 100}},
           TextKey::Restart, {[&gm] { gm.Resume(); }, [&gm] { gm.Restart_AutoShowAd(); }});
  b.Button("PauseHomeButton", gm.PausePanel, {kBottom, {140, -90}, {240, 100}}, TextKey::Home,
           {[&gm] { gm.Resume(); }, [&gm] { gm.GoHome(); }});
  // Shown and hidden on its own, over the pause panel's lower part: made after it so that it is
  // drawn on top.
  gm.ResumeButton = b.Button("ResumeButton", canvas, {kCentre, {0, 318}, {360, 100}},
                             TextKey::Resume, {[&gm] { gm.Resume(); }}, false);
}

}  // namespace SceneBuild
