// The screens' layout: what a screen shows at once sits side by side, never one over another,
// on the 720 x 1280 reference layout (a 540 x 960 window is the same layout scaled).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/GameManager.h"
#include "platform/desktop/Canvas.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "test_game.h"

namespace {

struct Placed {
  std::string name;
  gf::UiBox box;
};

gf::GameObject* Find(const std::string& name, gf::GameObject* within = nullptr) {
  gf::GameObject* o =
      within ? within->FindChild(name) : gf::Engine::Current().scene().FindAny(name);
  EXPECT_NE(o, nullptr) << name;
  return o;
}

Placed Place(gf::GameObject* o) {
  return {o->name, o->GetComponent<gf::UiRect>()->Box()};
}

bool Overlap(const gf::UiBox& a, const gf::UiBox& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Every pair of `group` apart, each one shown and on the screen.
void ExpectApart(const std::vector<Placed>& group) {
  const gf::UiBox screen{{0, 0}, {gf::kUiReferenceWidth, gf::kUiReferenceHeight}};
  for (size_t i = 0; i < group.size(); ++i) {
    EXPECT_TRUE(group[i].box.min.x >= screen.min.x && group[i].box.max.x <= screen.max.x &&
                group[i].box.min.y >= screen.min.y && group[i].box.max.y <= screen.max.y)
        << group[i].name << " leaves the screen";
    for (size_t j = i + 1; j < group.size(); ++j)
      EXPECT_FALSE(Overlap(group[i].box, group[j].box))
          << group[i].name << " overlaps " << group[j].name;
  }
}

std::vector<Placed> Hud(GameManager& gm) {
  gf::GameObject* sound = gm.SoundButton;
  return {Place(gm.BestScoreTitle),
          Place(gm.BestScoreText),
          Place(gm.WaveTitle),
          Place(gm.WaveText),
          Place(gm.PauseButton),
          Place(sound),
          Place(Find("MusicButton", sound))};
}

void Show(std::initializer_list<gf::GameObject*> objects) {
  for (gf::GameObject* o : objects) o->SetActive(true);
}

TEST(ScreenLayoutTest, HomeKeepsItsControlsClearOfTheNewSkinAlerts) {
  TestGame game;
  GameManager& gm = GameManager::Instance();
  Show({gm.AlertPanel, gm.AlertPanel2, gm.AlertSkin});
  game.Frames(2);
  std::vector<Placed> home;
  for (gf::GameObject* control : gm.HomePanel->children())
    if (control->activeSelf() && control->GetComponent<gf::UiRect>())
      home.push_back(Place(control));
  home.push_back(Place(Find("TurretPanelButton")));
  home.push_back(Place(gm.AlertPanel));
  home.push_back(Place(gm.AlertPanel2));
  ExpectApart(home);
}

// The score to beat stands on home, in the player's language, and follows a new best.
TEST(ScreenLayoutTest, HomeShowsTheBestInThePlayersLanguage) {
  for (const auto& [language, words] : {std::pair{"en", "BEST "}, std::pair{"ko", "최고 "}}) {
    TempDir dir;
    std::ofstream(dir.path() / "m_Glimmerfort_settings.json")
        << "{\"language\":\"" << language << "\"}";
    TestGame game(dir.path());
    game.Do({{"do", "set"}, {"path", "record.BestScore"}, {"value", 37}});
    game.Frames(1);
    EXPECT_EQ(game.State()["ui"]["HomeBest"]["text"], std::string(words) + "37") << language;
    game.Do({{"do", "set"}, {"path", "record.BestScore"}, {"value", 38}});
    game.Frames(1);
    EXPECT_EQ(game.State()["ui"]["HomeBest"]["text"], std::string(words) + "38") << language;
  }
}

// A window of another shape than the phone's gives the extra room to the edges, but SKINS and
// TURRETS are one pair of the home screen: they keep their places on it, side by side on one row.
TEST(ScreenLayoutTest, HomeKeepsSkinsAndTurretsPairedInAWindowOfAnyShape) {
  TestGame game;
  game.Frames(2);
  GameManager& gm = GameManager::Instance();
  const gf::UiRect& home = *gm.HomePanel->GetComponent<gf::UiRect>();
  const gf::UiRect& skins = *Find("SkinPanelButton")->GetComponent<gf::UiRect>();
  const gf::UiRect& turrets = *Find("TurretPanelButton")->GetComponent<gf::UiRect>();
  const glm::vec2 windows[] = {{720, 1280}, {400, 800}, {720, 600}, {1440, 1280}};
  for (const glm::vec2 window : windows) {
    SCOPED_TRACE(testing::Message() << window.x << " x " << window.y);
    const auto canvas = gf::desktop::Canvas::For(window);
    const glm::vec2 homeCorner = canvas.BoxOf(home).min;
    for (const gf::UiRect* control : {&skins, &turrets}) {
      const glm::vec2 moved =
          (canvas.BoxOf(*control).min - homeCorner) - (control->Box().min - home.Box().min);
      EXPECT_LT(glm::length(moved), 0.01f) << control->gameObject().name << " moved on home";
    }
    EXPECT_NEAR(canvas.BoxOf(skins).min.y, canvas.BoxOf(turrets).min.y, 0.01f);
  }
}

TEST(ScreenLayoutTest, PlayStacksItsAlertsTheBossLabelAndTheHudApart) {
  TestGame game;
  game.EnterPlay(1);
  GameManager& gm = GameManager::Instance();
  // A milestone wave that brings a boss: everything that may come up at once.
  Show({gm.AlertPanel, gm.AlertPanel2, gm.textBossAlert, gm.KillBossTip});
  game.Frames(2);
  std::vector<Placed> play = Hud(gm);
  for (gf::GameObject* o :
       {gm.AlertPanel, gm.AlertPanel2, gm.textBossAlert, gm.KillBossTip, gm.Joystick})
    play.push_back(Place(o));
  ExpectApart(play);
}

// The first game's skill panel, with the refresh control and its tip shown as well.
void OpenTheFirstSkillPanelWithAllItsParts(TestGame& game, GameManager& gm) {
  game.Press("PlayButton");
  game.Advance(2.3);
  ASSERT_TRUE(gm.SkillPanel->activeInHierarchy());
  Show({gm.ResetSkillBtn, gm.RefreshTip});
  game.Frames(2);
}

TEST(ScreenLayoutTest, TheSkillPanelHoldsItsTipsAndLeavesTheHudAndJoystickClear) {
  TestGame game;
  GameManager& gm = GameManager::Instance();
  ASSERT_NO_FATAL_FAILURE(OpenTheFirstSkillPanelWithAllItsParts(game, gm));
  // The panel beside what stays around it; inside it, its parts beside each other.
  std::vector<Placed> around = Hud(gm);
  for (gf::GameObject* o :
       {gm.SkillPanel, gm.PauseTip, gm.Joystick, gm.Arrow1, gm.Arrow2, gm.Arrow3})
    around.push_back(Place(o));
  ExpectApart(around);
  std::vector<Placed> inside;
  for (const char* name : {"SkillPanelTitle", "SkillCard0", "SkillCard1", "SkillCard2"})
    inside.push_back(Place(Find(name, gm.SkillPanel)));
  for (gf::GameObject* o : {gm.SkillTip, gm.RefreshTip, gm.ResetSkillBtn})
    inside.push_back(Place(o));
  ExpectApart(inside);
  const gf::UiBox panel = gm.SkillPanel->GetComponent<gf::UiRect>()->Box();
  for (const Placed& part : inside)
    EXPECT_TRUE(panel.Contains(part.box.min) && panel.Contains(part.box.max)) << part.name;
  // The window cuts the field off at the joystick's top: the panel reaches down to there, with
  // no strip of the field between them.
  EXPECT_FLOAT_EQ(panel.min.y, gm.Joystick->GetComponent<gf::UiRect>()->Box().max.y);
}

// The skill panel stands at the middle of the screen, which a taller window moves down from its
// top: the tips shown on it keep their places on the panel, between its title and cards and
// between its cards and the refresh control, whatever the window's shape.
TEST(ScreenLayoutTest, TheSkillPanelsTipsKeepTheirPlacesOnItInAWindowOfAnyShape) {
  TestGame game;
  GameManager& gm = GameManager::Instance();
  ASSERT_NO_FATAL_FAILURE(OpenTheFirstSkillPanelWithAllItsParts(game, gm));
  std::vector<const gf::UiRect*> parts;
  for (const char* name : {"SkillPanelTitle", "SkillCard0", "SkillCard1", "SkillCard2"})
    parts.push_back(Find(name, gm.SkillPanel)->GetComponent<gf::UiRect>());
  for (gf::GameObject* o : {gm.SkillTip, gm.RefreshTip, gm.ResetSkillBtn})
    parts.push_back(o->GetComponent<gf::UiRect>());
  const gf::UiRect& panel = *gm.SkillPanel->GetComponent<gf::UiRect>();
  // 9:16, a notched phone's safe area (9:17.6), 9:19.5 and 9:20.
  const glm::vec2 windows[] = {{720, 1280}, {390, 763}, {390, 844}, {360, 800}};
  for (const glm::vec2 window : windows) {
    SCOPED_TRACE(testing::Message() << window.x << " x " << window.y);
    const auto canvas = gf::desktop::Canvas::For(window);
    const gf::UiBox panelBox = canvas.BoxOf(panel);
    for (size_t i = 0; i < parts.size(); ++i) {
      const gf::UiBox box = canvas.BoxOf(*parts[i]);
      const std::string& name = parts[i]->gameObject().name;
      EXPECT_TRUE(panelBox.Contains(box.min) && panelBox.Contains(box.max)) << name;
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(Overlap(box, canvas.BoxOf(*parts[j])))
            << name << " overlaps " << parts[j]->gameObject().name;
    }
  }
}

// The parts shown on a panel, apart and inside it; `extra` are shown over it from elsewhere.
void ExpectPanelHoldsItsParts(gf::GameObject* panel, std::vector<gf::GameObject*> extra = {}) {
  std::vector<Placed> parts;
  for (gf::GameObject* part : panel->children())
    if (part->activeSelf() && part->GetComponent<gf::UiRect>()) parts.push_back(Place(part));
  for (gf::GameObject* o : extra) parts.push_back(Place(o));
  ExpectApart(parts);
  const gf::UiBox box = panel->GetComponent<gf::UiRect>()->Box();
  for (const Placed& part : parts)
    EXPECT_TRUE(box.Contains(part.box.min) && box.Contains(part.box.max))
        << part.name << " hangs out of " << panel->name;
}

// Every row of the turret panel, its name and its button, whole on the panel, whose foot is the
// screen's; the chosen turret's button too.
TEST(ScreenLayoutTest, TheTurretPanelHoldsItsSevenRowsWhole) {
  TempDir dir;
  TestGame game(dir.path());
  game.Frames(10);
  game.Press("TurretPanelButton");
  game.Advance(2);
  GameManager& gm = GameManager::Instance();
  ASSERT_TRUE(gm.TurretPanel->activeInHierarchy());
  const gf::UiBox panel = gm.TurretPanel->GetComponent<gf::UiRect>()->Box();
  for (int t = 0; t < 7; ++t)
    for (const std::string& name :
         {"TurretToggle" + std::to_string(t), "TurretSelect" + std::to_string(t)}) {
      const gf::UiBox box = Find(name)->GetComponent<gf::UiRect>()->Box();
      EXPECT_TRUE(panel.Contains(box.min) && panel.Contains(box.max)) << name;
      EXPECT_GE(box.min.y, 0) << name << " reaches past the screen's foot";
    }
}

TEST(ScreenLayoutTest, ThePauseAndGameOverPanelsHoldTheirPartsApart) {
  TestGame game;
  game.EnterPlay(1);
  game.Press("PauseButton");
  game.Frames(2);
  GameManager& gm = GameManager::Instance();
  ExpectPanelHoldsItsParts(gm.PausePanel, {gm.ResumeButton});
  game.Press("ResumeButton");
  game.Frames(2);
  gm.GameOver();
  game.Frames(2);
  // With the mark of a new best and the continue offer, the fullest it gets.
  Show({Find("GameOverNewBest"), gm.ContinueButton});
  ExpectPanelHoldsItsParts(gm.GameOverPannel);
  // The review prompt of the first game over comes up between the HUD and the panel.
  ASSERT_TRUE(gm.AskReviewPannel->activeInHierarchy());
  std::vector<Placed> over = Hud(gm);
  over.push_back(Place(gm.AskReviewPannel));
  over.push_back(Place(gm.GameOverPannel));
  ExpectApart(over);
}

}  // namespace
