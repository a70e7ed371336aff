// Where the presentation behaviours stand in the game: the boss label blinks, the cube labels
// face the camera, the first skill choice of a new player has its spotlight, the home props stay
// at home, and the frame-time readout is off unless asked for.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Program.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/render.h"
#include "presentation/TextControl.h"
#include "test_game.h"

using nlohmann::json;

namespace {

std::string UiText(const json& state, const std::string& name) {
  return state["ui"].contains(name) ? state["ui"][name].value("text", "") : "<hidden>";
}

TEST(PresentationSceneTest, TheBossLabelBlinksFromTheDarkEachTimeItShows) {
  TempDir dir;
  TestGame game(dir.path());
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
  TempDir dir;
  TestGame game(dir.path());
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

TEST(PresentationSceneTest, ANewPlayersFirstChoiceHasItsSpotlightAndHomePropsStayHome) {
  TempDir dir;
  TestGame game(dir.path());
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

TEST(PresentationSceneTest, PressingPlayFlashesTheTurret) {
  TempDir dir;
  TestGame game(dir.path());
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
