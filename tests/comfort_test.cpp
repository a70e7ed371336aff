// The comfort choices: the colour-safe look checked against simulated colour-blind eyes, and
// reduced motion holding everything that moves for show (the blink, the bobbing arrow, the bomb's
// flash, the turning sky, the warp's streaks).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "app/Program.h"
#include "field_fixture.h"
#include "game/Settings.h"
#include "look/ColourVision.h"
#include "look/GameLook.h"
#include "platform/desktop/LookTypes.h"
#include "platform/look/book.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "presentation/Blinking.h"
#include "presentation/BounceArrow.h"
#include "presentation/FieldFlash.h"
#include "shooting/BallPoolManager.h"
#include "test_game.h"

namespace {

using gf::desktop::FrameView;
using gf::desktop::Prim;
using nlohmann::json;

// Sets a comfort choice for one test and puts it back: the choices live beside the interface,
// for the whole process.
class ComfortFor {
 public:
  // CurrentComfort() hands back the one shared object, so the old choices are copied out in the
  // initialiser, before the body overwrites them. Copying later would save the new values and
  // restore nothing.
  ComfortFor(bool reducedMotion, bool colourSafe) : before_(gf::look::CurrentComfort()) {
    gf::look::CurrentComfort() = {reducedMotion, colourSafe};
  }
  ~ComfortFor() { gf::look::CurrentComfort() = before_; }

 private:
  gf::look::Comfort before_;
};

// ---- Seeing colours ----

TEST(ColourVisionSimulation, MergesTheColoursEachDeficiencyConfuses) {
  const glm::vec3 red{0.9f, 0.1f, 0.1f}, green{0.1f, 0.6f, 0.1f};
  const glm::vec3 blue{0.1f, 0.3f, 0.9f}, teal{0.1f, 0.55f, 0.55f};
  // The pair is first shown to be far apart to ordinary sight; otherwise the small distances below
  // could come from the inputs and not from the simulation.
  EXPECT_GT(ColourDistance(red, green), 80);
  for (ColourVision v : {ColourVision::Protanopia, ColourVision::Deuteranopia})
    EXPECT_LT(ColourDistance(SeenWith(v, red), SeenWith(v, green)), 35) << ColourVisionName(v);
  EXPECT_GT(ColourDistance(SeenWith(ColourVision::Tritanopia, red),
                           SeenWith(ColourVision::Tritanopia, green)),
            80);
  // The limit is relative: a pair 50 apart to ordinary sight has to come out less than 30 apart.
  EXPECT_LT(ColourDistance(SeenWith(ColourVision::Tritanopia, blue),
                           SeenWith(ColourVision::Tritanopia, teal)),
            ColourDistance(blue, teal) * 0.6f);
  // Greys look as they are to every eye.
  for (ColourVision v : kColourVisions)
    EXPECT_LT(ColourDistance(SeenWith(v, glm::vec3(0.5f)), glm::vec3(0.5f)), 1.5f);
}

// Every pair a player has to tell apart at a glance, with the plain cubes sampled over the hit
// points they show through a long game.
TEST(ColourSafePalette, EveryPairThatMattersStaysApartToEveryEye) {
  struct Named {
    std::string name;
    glm::vec3 colour;
  };
  // The conversion to vec3 drops the alpha before distances are taken. Hit points are passed on
  // for the plain cube alone; the other tags use 1.
  auto safe = [](const char* tag, int hp = 1) { return glm::vec3(SafeColour(tag, hp)); };
  std::vector<std::pair<Named, Named>> pairs = {
      {{"ball", safe("Ball")}, {"critical ball", safe("HeadShotBall")}},
      {{"bomb", safe("BombCube")}, {"time stop", safe("TimeStopCube")}},
      {{"bomb", safe("BombCube")}, {"boss", safe("KingMobCube")}},
      {{"time stop", safe("TimeStopCube")}, {"boss", safe("KingMobCube")}},
  };
  // Three special cubes against eight hit point values add 24 pairs to the four above, 28 in all.
  for (const char* special : {"BombCube", "TimeStopCube", "KingMobCube"})
    for (int hp : {1, 3, 10, 30, 100, 300, 1000, 100000})
      pairs.push_back({{special, safe(special)}, {"cube " + std::to_string(hp), safe("Cube", hp)}});
  // The same 35 is the ceiling for the merged red and green in the simulation test, so a pair
  // passing here is farther apart than that confused one.
  constexpr float kApart = 35;
  for (const auto& [a, b] : pairs) {
    EXPECT_GT(ColourDistance(a.colour, b.colour), kApart) << a.name << " / " << b.name;
    for (ColourVision v : kColourVisions)
      EXPECT_GT(ColourDistance(SeenWith(v, a.colour), SeenWith(v, b.colour)), kApart)
          << a.name << " / " << b.name << " with " << ColourVisionName(v);
  }
}

// ---- The colour-safe look in the window ----

class ColourSafeLookTest : public FieldTest {
 protected:
  // Runs no engine frame, so calling it twice shows the same scene state under two comfort
  // choices.
  FrameView Gather() {
    FrameView view;
    look_.Gather(scene(), 1.0 / 60, &view);
    return view;
  }
  static bool Near(glm::vec4 a, glm::vec4 b) { return glm::length(a - b) < 1e-3f; }
  static size_t Count(const FrameView& view, Prim prim) {
    return view.opaque[static_cast<int>(prim)].size() +
           view.translucent[static_cast<int>(prim)].size();
  }
  gf::desktop::SceneLook look_{GameLook()};
};

// Both views are gathered from the same two spawned objects, with no frame run between them, so
// the differences checked come from the colour-safe choice.
TEST_F(ColourSafeLookTest, ACriticalBallAndABombCubeTakeTheSafeColourAndAMarkOfTheirOwn) {
  const auto& volley = *scene().FindAny("BallPoolManager")->GetComponent<BallPoolManager>();
  // Skin 2's red tint, the ordinary critical ball's: the pair that reads alike.
  gf::GameObject* ball = scene().pool().Spawn(volley.HeadShotBallTemplate(2), {1, 1, 2}).get();
  gf::GameObject* bomb =
      scene().pool().Spawn(producer().BombCube, {-2, 1, -15}, producer().CubeCotroller).get();
  ASSERT_TRUE(ball && bomb);
  auto shows = [](const FrameView& view, Prim prim, glm::vec4 colour) {
    const auto& solids = view.opaque[static_cast<int>(prim)];
    return std::any_of(solids.begin(), solids.end(),
                       [&](const gf::desktop::SolidInstance& s) { return Near(s.color, colour); });
  };
  FrameView plain, safe;
  {
    ComfortFor comfort(false, false);
    plain = Gather();
  }
  {
    ComfortFor comfort(false, true);
    safe = Gather();
  }
  const glm::vec4 critical = SafeColour("HeadShotBall", 1), amber = SafeColour("BombCube", 1);
  // Without this, a safe colour already present in the ordinary look would let the next check pass
  // for nothing.
  EXPECT_FALSE(shows(plain, Prim::Sphere, critical));
  EXPECT_TRUE(shows(safe, Prim::Sphere, critical)) << "whatever the skin tinted it";
  EXPECT_FALSE(shows(plain, Prim::Cube, amber));
  EXPECT_TRUE(shows(safe, Prim::Cube, amber));
  // The ring around the ball and the bomb's bands and cross come on top of the ordinary look.
  EXPECT_EQ(Count(safe, Prim::Torus), Count(plain, Prim::Torus) + 1);
  // Compared as a difference because the totals include whatever else the scene draws; the exact
  // +4 also catches a mark drawn twice.
  EXPECT_EQ(Count(safe, Prim::Cube), Count(plain, Prim::Cube) + 4);
}

// ---- The choice ----

TEST(ColourSafeChoice, ThePauseSwitchIsKeptTheOptionHoldsForARunAndBadValuesAreRefused) {
  TempDir dir;
  {
    TestGame game(dir.path());
    EXPECT_FALSE(game.State()["settings"]["colourSafe"]);
    game.Press("PlayButton");
    // The switch is reached by way of a running game: start, wait for the skill cards, take one,
    // then pause.
    game.Advance(2.3);
    game.Press("SkillCard0");
    game.Press("PauseButton");
    game.Press("ColourSafeToggle");
    const json state = game.State();
    EXPECT_TRUE(state["settings"]["colourSafe"]);
    EXPECT_TRUE(state["ui"]["ColourSafeToggle"]["isOn"]);
  }
  // The first game is gone by now, so this reads what was stored and not anything held in memory.
  EXPECT_TRUE(LoadSettings(dir.path()).colourSafe);
  {
    TestGame again(dir.path());
    EXPECT_TRUE(again.State()["settings"]["colourSafe"]);
    EXPECT_TRUE(
        again.engine().scene().FindAny("ColourSafeToggle")->GetComponent<gf::UiToggle>()->isOn());
  }
  std::string error;
  EXPECT_FALSE(SettingsFromJson(R"({"colourSafe": "yes"})", &error));
  EXPECT_NE(error.find("colourSafe"), std::string::npos) << error;

  EXPECT_TRUE(ParseOptions({"--headless", "--colour-safe"}).options->colourSafe);
  EXPECT_FALSE(ParseOptions({"--headless"}).options->colourSafe);
  EXPECT_EQ(ParseOptions({"--colour-safe=maybe"}).exitCode, 2);
  TempDir other;
  // The dash after the script option makes the program read its commands from this stream; the
  // single command leaves one JSON reply in out, which is parsed whole below.
  std::istringstream in("{\"do\":\"state\"}\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunProgram({"--headless", "--colour-safe", "--script", "-", "--data-dir",
                        other.path().string(), "--cloud", (other.path() / "cloud").string()},
                       in, out, err),
            0)
      << err.str();
  EXPECT_TRUE(json::parse(out.str())["state"]["settings"]["colourSafe"]);
  EXPECT_FALSE(LoadSettings(other.path()).colourSafe) << "the run's choice is not kept";
  // No ComfortFor guards this test and the program runs in the same process, so the shared choices
  // are put back to their defaults by hand.
  gf::look::CurrentComfort() = {};
}

// ---- Reduced motion ----

class ReducedMotionTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.StartScene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(1.0 / 60);
  }
  gf::Scene& scene() { return engine_.scene(); }
  gf::Engine engine_;
};

// The same three objects are built and run twice, first with full motion. That pass proves the
// measurements do catch the movement, so the still results of the reduced pass mean something.
TEST_F(ReducedMotionTest, TheBossLabelShowsSteadilyTheArrowRestsAndTheBombFlashesNothing) {
  for (const bool reduced : {false, true}) {
    ComfortFor comfort(reduced, false);
    const std::string run = reduced ? "reduced" : "full";
    // Made inactive and switched on after its components are added, so Blinking starts with the
    // text already in place.
    gf::GameObject* label = scene().CreateObject("BossLabel" + run, nullptr, false);
    auto* text = label->AddComponent<gf::UiText>("BOSS");
    label->AddComponent<Blinking>();
    label->SetActive(true);
    gf::GameObject* arrow = scene().CreateObject("Arrow" + run);
    auto* rect =
        arrow->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(100, 200), glm::vec2(60, 60));
    arrow->AddComponent<BounceArrow>();
    gf::GameObject* flash = scene().CreateObject("Flash" + run, nullptr, false);
    gf::GameObject* sheet = scene().CreateObject("Sheet", flash);
    auto* mesh = sheet->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube);
    flash->AddComponent<FieldFlash>();
    flash->SetActive(true);
    // Both extremes start from the state before any frame: 200 is the arrow's own y offset, so
    // lowest can move down but not up.
    float lowest = 200, brightest = mesh->OwnMaterial().color.a;
    bool everDark = text->text.empty();
    // Ninety frames make a second and a half; sampling after each one keeps a brief dark phase or
    // flash from slipping by.
    for (int frame = 0; frame < 90; ++frame) {
      Frames(1);
      everDark = everDark || text->text.empty();
      lowest = std::min(lowest, rect->offset.y);
      brightest = std::max(brightest, mesh->OwnMaterial().color.a);
    }
    EXPECT_EQ(everDark, !reduced) << run;
    // From 200 the full bounce has to dip by more than 50, while the reduced arrow has to stay at
    // 150 or above.
    EXPECT_EQ(lowest < 150, !reduced) << run << ": lowest " << lowest;
    EXPECT_EQ(brightest > 0.5f, !reduced) << run << ": brightest " << brightest;
  }
}

TEST(ReducedMotionPlay, TheSkyHoldsStillAndTheWarpHasNoStreaks) {
  TempDir dir;
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before the game starts on the next line.
  std::ofstream(dir.path() / kSettingsFileName) << R"({"reducedMotion": true})";
  TestGame game(dir.path());
  game.Press("PlayButton");
  game.Advance(2.3);
  game.Press("SkillCard0");
  game.Advance(2);
  const gf::Material& sky =
      *game.engine().scene().FindAny("Main Camera")->GetComponent<gf::Sky>()->material;
  EXPECT_EQ(sky.GetFloat(gf::Sky::kRotation), 0);

  // The warp in the window: only its glow ahead, no streaks rushing past.
  game.engine().scene().FindAny("Warp")->SetActive(true);
  gf::desktop::SceneLook look(GameLook());
  FrameView view;
  auto streaks = [&] {
    look.Gather(game.engine().scene(), 0.5, &view);
    return std::count_if(view.ribbons.begin(), view.ribbons.end(), [](const auto& v) {
      return static_cast<int>(v.uvKind.z) == static_cast<int>(gf::look::RibbonKind::Streak);
    });
  };
  EXPECT_EQ(streaks(), 0);
  // Changed in place for the same look and the same warp, so the zero above is owed to the choice
  // and not to a warp with nothing to draw.
  gf::look::CurrentComfort().reducedMotion = false;
  EXPECT_GT(streaks(), 0) << "the same warp without the choice";
  gf::look::CurrentComfort() = {};
}

}  // namespace
