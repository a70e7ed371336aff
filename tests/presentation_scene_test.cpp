// Where the presentation behaviours stand in the game: the boss label blinks, the cube labels
// face the camera, the first skill choice of a new player has its spotlight, the home props stay
// at home, the joystick and the aim lines wait under the panels that hold play, and the
// frame-time readout is off unless asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "app/Program.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/desktop/Interface.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "presentation/TextControl.h"
#include "skills/SkillManager.h"
#include "test_game.h"

using nlohmann::json;

namespace {

std::string UiText(const json& state, const std::string& name) {
  return state["ui"].contains(name) ? state["ui"][name].value("text", "") : "<hidden>";
}

TEST(PresentationSceneTest, TheBossLabelBlinksFromTheDarkEachTimeItShows) {
  TestGame game;
  game.Frames(1);
  GameManager::Instance().BossAlertStart();
  EXPECT_EQ(UiText(game.State(), "textBossAlert"), "");
  game.Advance(0.35);
  EXPECT_EQ(UiText(game.State(), "textBossAlert"), "BOSS");
  game.Advance(1.0);
  EXPECT_EQ(UiText(game.State(), "textBossAlert"), "");
  game.Advance(1.3);  // the alert is over
  EXPECT_EQ(UiText(game.State(), "textBossAlert"), "<hidden>");
  GameManager::Instance().BossAlertStart();
  EXPECT_EQ(UiText(game.State(), "textBossAlert"), "");
}

TEST(PresentationSceneTest, CubeLabelsFaceTheCameraInPlay) {
  TestGame game;
  game.Press("PlayButton");
  game.Advance(3);
  game.Press("SkillCard0");
  game.Advance(4);
  const gf::GameObject* camera = game.engine().scene().FindWithTag("MainCamera");
  int labels = 0;
  for (const TextControl* t : game.engine().scene().FindComponents<TextControl>()) {
    if (!t->gameObject().GetComponent<gf::TextMesh>()) continue;
    ++labels;
    EXPECT_LT(glm::length(t->gameObject().forward() - camera->forward()), 1e-3f);
    EXPECT_LT(glm::length(t->gameObject().up() - camera->up()), 1e-3f);
  }
  EXPECT_GT(labels, 0) << "cubes are in play";
}

// A cube spawns between two frames' updates: its label must already face the camera on the
// first frame it is drawn, and every frame after.
TEST(PresentationSceneTest, ANewCubesLabelFacesTheCameraFromItsFirstFrame) {
  TestGame game;
  game.Press("PlayButton");
  game.Advance(3);
  game.Press("SkillCard0");
  game.Advance(3);  // past the glide: the camera stands still in play
  gf::Scene& scene = game.engine().scene();
  const gf::GameObject* camera = scene.FindWithTag("MainCamera");
  int turnedAway = 0;
  int labelFrames = 0;
  for (int frame = 0; frame < 10 * 60; ++frame) {
    game.engine().RunFrame(1.0 / 60);
    for (const TextControl* t : scene.FindComponents<TextControl>()) {
      const gf::GameObject& label = t->gameObject();
      if (!label.activeInHierarchy() || !label.GetComponent<gf::TextMesh>()) continue;
      ++labelFrames;
      if (glm::length(label.forward() - camera->forward()) > 1e-3f) ++turnedAway;
    }
  }
  EXPECT_GT(labelFrames, 0) << "cubes are in play";
  EXPECT_EQ(turnedAway, 0) << "of " << labelFrames << " label-frames";
}

// The satellite goes round its planet at home for as long as the home screen shows.
TEST(PresentationSceneTest, TheHomeSatelliteStaysOnItsOrbit) {
  TestGame game;
  gf::Scene& scene = game.engine().scene();
  const gf::GameObject* planet = scene.FindAny("Planet");
  const gf::GameObject* satellite = scene.FindAny("Satellite");
  ASSERT_TRUE(planet && satellite);
  const float orbit = glm::length(satellite->position() - planet->position());
  float farthest = 0;
  float nearest = orbit;
  bool wentRound = false;  // to the planet's far side, and so all the way round
  for (int second = 0; second < 120; ++second) {
    game.Advance(1);
    const glm::vec3 offset = satellite->position() - planet->position();
    farthest = std::max(farthest, glm::length(offset));
    nearest = std::min(nearest, glm::length(offset));
    wentRound = wentRound || offset.x > 0;
  }
  EXPECT_TRUE(wentRound);
  EXPECT_NEAR(farthest, orbit, 0.05f);
  EXPECT_NEAR(nearest, orbit, 0.05f);
}

TEST(PresentationSceneTest, ANewPlayersFirstChoiceHasItsSpotlightAndHomePropsStayHome) {
  TestGame game;
  game.Frames(2);
  json state = game.State();
  EXPECT_TRUE(game.Visible(state, "Planet"));
  EXPECT_TRUE(game.Visible(state, "Satellite"));
  EXPECT_FALSE(game.Visible(state, "SkillSpotlight"));
  game.Press("PlayButton");
  game.Advance(3);
  state = game.State();
  EXPECT_TRUE(game.Visible(state, "SkillTip"));
  EXPECT_TRUE(game.Visible(state, "SkillSpotlight"));
  EXPECT_FALSE(game.Visible(state, "Planet"));
  game.Press("SkillCard0");
  game.Advance(1);
  EXPECT_FALSE(game.Visible(game.State(), "SkillSpotlight"));
}

// A panel that holds play leaves the joystick nothing to aim and the aim lines, which the turret
// keeps drawing while game time runs in the warp, nothing to point at: the window shows neither
// until play is back.
TEST(PresentationSceneTest, TheJoystickAndTheAimLinesWaitUnderThePanelsThatHoldPlay) {
  TestGame game;
  GameManager& gm = GameManager::Instance();
  GameData& data = DataManager::Instance().gameData();
  const auto* line = gm.Line->GetComponent<gf::LineRenderer>();
  const auto* line2 = gm.Line2->GetComponent<gf::LineRenderer>();
  // The joystick shown and drawn, the lines drawn, or neither of them.
  auto expectInPlay = [&](bool inPlay, const char* when) {
    game.Frames(1);
    ASSERT_TRUE(gm.Joystick->activeInHierarchy()) << when;
    EXPECT_EQ(!gf::desktop::FadedOut(*gm.Joystick), inPlay) << when;
    EXPECT_EQ(line->color.a > 0, inPlay) << when;
    EXPECT_EQ(line2->color.a > 0, inPlay) << when;
  };
  auto advanceUntil = [&](gf::GameObject* panel, bool shown) {
    for (int i = 0; i < 600 && panel->activeInHierarchy() != shown; ++i) game.Frames(1);
    ASSERT_EQ(panel->activeInHierarchy(), shown) << panel->name;
  };
  game.Press("PlayButton");
  advanceUntil(gm.SkillPanel, true);
  expectInPlay(false, "the first skill choice");
  game.Press("SkillCard0");
  advanceUntil(gm.SkillPanel, false);
  expectInPlay(true, "play");

  // A skill choice in the warp, and past wave 75 the question of one more skill there.
  const struct {
    int wave;
    gf::GameObject* panel;
    const char* answer;
    gf::GameObject* gone;  // what is hidden once play is back
    const char* what;
  } choices[] = {
      {5, gm.SkillPanel, "SkillCard0", gm.Warp, "the warp's skill choice"},
      {80, gm.AskOneMoreSkillPanel, "NoThanksButton", gm.AskOneMoreSkillPanel,
       "the one-more-skill question"},
  };
  for (const auto& c : choices) {
    data.currentWave = c.wave;
    SkillManager::Instance().SkillPanelShow();
    // In the warp's view, before its panel opens (the skill choice's comes 0.8 s later), there is
    // no field to aim at.
    advanceUntil(gm.Warp, true);
    expectInPlay(false, "the warp before its panel");
    advanceUntil(c.panel, true);
    EXPECT_GT(game.engine().scene().clock().timeScale, 0) << "game time runs in the warp";
    expectInPlay(false, c.what);
    game.Press(c.answer);
    advanceUntil(c.gone, false);
    expectInPlay(true, c.what);
  }
}

// The aiming hints are about the joystick: they are drawn in play, and never while the game
// has the joystick hidden, as on the glides into the warp and back of a continue.
TEST(PresentationSceneTest, TheAimingHintsAreDrawnOnlyWithTheJoystick) {
  TestGame game;
  GameManager& gm = GameManager::Instance();
  auto hintsDrawn = [&] {
    return gm.Arrow2->activeInHierarchy() && gm.Arrow2->GetComponent<gf::UiText>()->color.a > 0;
  };
  auto framesUntil = [&](gf::GameObject* panel, bool shown) {
    int withoutJoystick = 0;
    for (int i = 0; i < 600 && panel->activeInHierarchy() != shown; ++i) {
      game.Frames(1);
      if (gm.Joystick->activeInHierarchy()) continue;
      ++withoutJoystick;
      EXPECT_FALSE(hintsDrawn()) << "frame " << i << " waiting for " << panel->name;
    }
    EXPECT_EQ(panel->activeInHierarchy(), shown) << panel->name;
    return withoutJoystick;
  };
  game.Press("PlayButton");
  framesUntil(gm.SkillPanel, true);
  game.Press("SkillCard0");
  framesUntil(gm.SkillPanel, false);
  game.Frames(1);
  EXPECT_TRUE(hintsDrawn()) << "in play";

  game.SetGame("isGameOver", true);
  game.Frames(2);
  game.Press("ContinueButton");
  int withoutJoystick = framesUntil(gm.SkillPanel, true);
  game.Press("SkillCard0");
  withoutJoystick += framesUntil(gm.Warp, false);
  EXPECT_GT(withoutJoystick, 0) << "a continue's glides are made without the joystick";
  game.Advance(1);
  ASSERT_TRUE(gm.Joystick->activeInHierarchy());
  EXPECT_TRUE(hintsDrawn()) << "back in play";
}

// The hints are still shown at every panel close, as the game has it; what changes is their look:
// faded out after the player's first drag, and faded from the start for a player whose best is
// above 5.
TEST(PresentationSceneTest, TheAimingHintsFadeAfterTheFirstDragAndForAPlayerPastFive) {
  struct Case {
    int best;
    bool drawnAtFirst;
  };
  for (const Case c : {Case{0, true}, Case{5, true}, Case{6, false}, Case{120, false}}) {
    TempDir dir;
    TestGame game(dir.path());
    GameManager& gm = GameManager::Instance();
    const std::string context = "best " + std::to_string(c.best);
    game.Do({{"do", "set"}, {"path", "record.BestScore"}, {"value", c.best}});
    auto strength = [&] {
      EXPECT_TRUE(gm.Arrow1->activeInHierarchy() && gm.Arrow2->activeInHierarchy()) << context;
      return gm.Arrow2->GetComponent<gf::UiText>()->color.a;
    };
    game.Press("PlayButton");
    game.Advance(2.3);
    game.Press("SkillCard0");
    game.Advance(1);
    EXPECT_EQ(strength() > 0.5f, c.drawnAtFirst) << context;
    if (!c.drawnAtFirst) continue;
    // A touch under the pause menu aims nothing: the hints stay.
    game.Press("PauseButton");
    game.Do({{"do", "joystick"}, {"x", 0.6}});
    game.Frames(1);
    game.Do({{"do", "release"}});
    game.Press("ResumeButton");
    game.Advance(0.3);
    EXPECT_GT(strength(), 0.5f) << context;
    game.Do({{"do", "joystick"}, {"x", -0.6}});
    game.Frames(2);
    game.Do({{"do", "release"}});
    game.Advance(1);
    EXPECT_EQ(strength(), 0) << context << ": faded after the drag";
    // The next pick's close shows them again, still faded.
    game.Do({{"do", "set"}, {"path", "game.isGameOver"}, {"value", true}});
    game.Frames(2);
    game.Press("ContinueButton");
    game.Advance(3);
    game.Press("SkillCard0");
    game.Advance(3);
    ASSERT_TRUE(gm.Joystick->activeInHierarchy()) << context;
    EXPECT_EQ(strength(), 0) << context << ": back in play";
  }
}

// A skin won in play is shown large on its alert, with its name, for as long as the alert is up
// and drawn; a skin that arrives without its alert (a record changed under the game) is not.
TEST(PresentationSceneTest, ASkinWonInPlayIsCelebratedOnItsAlert) {
  TempDir dir;
  TestGame game(dir.path());
  gf::Scene& scene = game.engine().scene();
  const auto* ball = scene.FindAny("NewSkinBall")->GetComponent<gf::UiImage>();
  const auto* name = scene.FindAny("NewSkinName")->GetComponent<gf::UiText>();
  game.Do({{"do", "set"}, {"path", "record.BestScore"}, {"value", 19}});
  game.Press("PlayButton");
  game.Advance(2.3);
  game.Press("SkillCard0");
  game.Advance(1);
  game.Do({{"do", "set"}, {"path", "record.haveBalls"}, {"value", {0, 15, 16, 17, 2}}});
  game.Frames(2);
  EXPECT_EQ(ball->color.a, 0) << "no alert, no celebration";

  game.Do({{"do", "set"}, {"path", "record.currentWave"}, {"value", 20}});
  game.Frames(3);
  ASSERT_TRUE(GameManager::Instance().AlertPanel->activeInHierarchy());
  EXPECT_EQ(ball->color.a, 1);
  EXPECT_EQ(name->text, "Big Boy");
  EXPECT_GT(ball->color.r, 0.9f) << "in the won skin's own orange";
  // On a plate of its own: the name over the field's lines and the aim line could not be read.
  const gf::GameObject* plate = scene.FindAny("NewSkinPlate");
  ASSERT_NE(plate, nullptr);
  EXPECT_GT(plate->GetComponent<gf::UiImage>()->color.a, 0.5f);
  const gf::UiBox under = plate->GetComponent<gf::UiRect>()->Box();
  for (const gf::GameObject* part : {&ball->gameObject(), &name->gameObject()}) {
    const gf::UiBox box = part->GetComponent<gf::UiRect>()->Box();
    EXPECT_TRUE(under.Contains(box.min) && under.Contains(box.max)) << part->name;
  }
  game.Press("PauseButton");
  game.Frames(1);
  EXPECT_EQ(ball->color.a, 0) << "under the pause menu";
  game.Press("ResumeButton");
  game.Frames(1);
  EXPECT_EQ(ball->color.a, 1);
  game.Advance(4);
  EXPECT_FALSE(GameManager::Instance().AlertPanel->activeInHierarchy());
  EXPECT_EQ(ball->color.a, 0) << "gone with its alert";
  EXPECT_EQ(plate->GetComponent<gf::UiImage>()->color.a, 0) << "and its plate";
}

TEST(PresentationSceneTest, PressingPlayFlashesTheTurret) {
  TestGame game;
  game.Frames(1);
  const gf::GameObject* head = game.engine().scene().FindAny("ShooterHead0");
  ASSERT_NE(head, nullptr);
  const auto* turret = head->GetComponent<gf::MeshRenderer>();
  game.Press("PlayButton");
  ASSERT_TRUE(turret->material);
  EXPECT_FLOAT_EQ(turret->material->GetFloat("Vector1_712F1EB"), 1);
  game.Advance(0.2);
  EXPECT_FLOAT_EQ(turret->material->GetFloat("Vector1_712F1EB"), 0);
}

TEST(PresentationSceneTest, TheFrameReadoutIsOffUnlessAskedFor) {
  for (const bool asked : {false, true}) {
    TempDir dir;
    std::vector<std::string> args = {"--headless", "--script", "-", "--data-dir",
                                     dir.path().string()};
    if (asked) args.push_back("--fps");
    std::istringstream in("{\"do\":\"frames\",\"n\":2}\n{\"do\":\"state\"}\n");
    std::ostringstream out, err;
    ASSERT_EQ(RunProgram(args, in, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    const json state = json::parse(line)["state"];
    bool shown = false;
    for (const auto& v : state["visible"]) shown |= v == "FrameCheck";
    EXPECT_EQ(shown, asked);
  }
}

}  // namespace
