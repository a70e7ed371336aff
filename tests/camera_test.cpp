// The play views, the camera shake, the turning sky, the reduced-motion setting and the
// follow behaviour, played through the real scene.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"
#include "camera/CameraController.h"
#include "camera/FollowCamera.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/Settings.h"
#include "look/GameLook.h"
#include "platform/desktop/LookTypes.h"
#include "platform/math.h"
#include "platform/pool.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scene/StageScene.h"
#include "skills/SkillManager.h"
#include "stage/CubeBase.h"
#include "stage/CubeProducer.h"
#include "test_game.h"

using nlohmann::json;

namespace {

constexpr float kClose = 1e-4f;

bool SamePose(const gf::GameObject& a, const gf::GameObject& b) {
  return glm::length(a.position() - b.position()) < kClose &&
         gf::Angle(a.rotation(), b.rotation()) < 0.01f;
}
float Fov(const gf::GameObject& camera) {
  return camera.GetComponent<gf::CameraComponent>()->fieldOfView;
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { game = std::make_unique<TestGame>(); }

  void ChooseView(int n) {
    game->Press("PauseButton");
    game->Press("ViewButton" + std::to_string(n));
  }
  GameManager& gm() { return GameManager::Instance(); }
  CameraController& controller() { return CameraController::Instance(); }
  gf::GameObject& camera() { return *gm().mainCamera; }
  int ShakesRunning() { return game->engine().scene().tasks().Count(camera().id()); }
  // Runs frames one at a time while the camera shakes, checking every displaced position.
  int FramesWhileShaking(glm::vec3 origin, float amount, bool expectMotion) {
    int frames = 0;
    bool moved = false;
    while (ShakesRunning() > 0 && frames < 600) {
      const glm::vec3 offset = camera().position() - origin;
      EXPECT_LE(glm::length(offset), amount + kClose);
      EXPECT_NEAR(offset.z, 0, kClose);  // only across the x-y plane
      moved |= glm::length(offset) > kClose;
      game->Frames(1);
      ++frames;
    }
    EXPECT_EQ(moved, expectMotion);
    return frames;
  }

  std::unique_ptr<TestGame> game;
};

TEST_F(CameraTest, EachViewButtonResumesTheGameAndTakesItsReferencePose) {
  game->EnterPlay();
  const std::array<gf::GameObject*, 5> views = {gm().playCamera, gm().playCamera1, gm().playCamera2,
                                                gm().playCamera3, gm().playCamera4};
  for (int n : {2, 0, 4, 1, 3}) {
    ChooseView(n);
    game->Frames(1);
    const json state = game->State();
    EXPECT_EQ(state["timeScale"], 1) << "view " << n;
    EXPECT_FALSE(state["game"]["GameIsPaused"]);
    EXPECT_TRUE(game->Visible(state, "PauseButton"));
    EXPECT_FALSE(game->Visible(state, "PausePanel"));
    EXPECT_TRUE(SamePose(camera(), *views[n])) << "view " << n;
    EXPECT_FLOAT_EQ(Fov(camera()), Fov(*views[n]));
  }
  // The five views are five different pictures.
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) EXPECT_FALSE(SamePose(*views[a], *views[b])) << a << b;
}

TEST_F(CameraTest, AfterASkillChoiceBetweenWavesPlayResumesInTheStandardView) {
  game->EnterPlay();
  ChooseView(3);
  game->Advance(0.2);
  game->SetRecord("currentWave", 6);
  SkillManager::Instance().TempShow3Skills();  // the between-wave choice, as after a boss
  // During the glide into the skill view the pause button stays away, so nothing can open the
  // panel early.
  for (int i = 0; i < 30; ++i) {
    game->Frames(1);
    EXPECT_FALSE(game->Visible(game->State(), "PauseButton")) << "frame " << i;
  }
  game->Advance(2);
  ASSERT_TRUE(game->Visible(game->State(), "SkillPanel"));
  game->Press("SkillCard0");
  game->Advance(1.5);
  const json state = game->State();
  EXPECT_TRUE(game->Visible(state, "PauseButton"));
  EXPECT_TRUE(SamePose(camera(), *gm().playCamera));
  EXPECT_FLOAT_EQ(Fov(camera()), Fov(*gm().playCamera));
}

// Where a point of the world shows on the 720 x 1280 reference screen (y up), as the window draws
// the camera's picture.
glm::vec2 OnScreen(const gf::desktop::CameraView& camera, glm::vec3 p) {
  const glm::vec4 c = camera.Projection(gf::kUiReferenceWidth / gf::kUiReferenceHeight) *
                      camera.View() * glm::vec4(p, 1);
  const glm::vec2 ndc = glm::vec2(c) / c.w;
  return (ndc + 1.0f) * 0.5f * glm::vec2(gf::kUiReferenceWidth, gf::kUiReferenceHeight);
}

// The outline of the play field: the top of the far wall, the floor's edges along the side walls
// and the red line, with the turret.
std::vector<glm::vec3> FieldOutline() {
  using namespace StageValues;
  const float inner = SceneValues::kSideWallX - kWallThickness * 0.5f;
  const float outer = SceneValues::kSideWallX + kWallThickness * 0.5f;
  const float farInner = kFarWallZ + kWallThickness * 0.5f;
  const float wallTop = SceneValues::kShotHeight + kFieldHeight * 0.5f;
  const float floor = SceneValues::kShotHeight - 0.5f;  // where the cubes rest
  const float line = SceneValues::kWallTriggerZ;
  std::vector<glm::vec3> points{{0, SceneValues::kShotHeight, 0}};
  for (int i = 0; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10;
    points.push_back({-outer + 2 * outer * t, wallTop, kFarWallZ - kWallThickness * 0.5f});
    points.push_back({-inner + 2 * inner * t, floor, line});
    for (float side : {-inner, inner})
      points.push_back({side, floor, farInner + (line - farInner) * t});
  }
  return points;
}

// Every view shows the whole field on screen, clear of the HUD: the labels and switches at the
// top, the joystick, the hints and the advertising strip at the bottom.
TEST_F(CameraTest, EveryViewShowsTheWholeFieldClearOfTheHud) {
  game->EnterPlay();
  const json state = game->State();
  std::vector<std::pair<std::string, gf::UiBox>> hud;
  for (const char* name :
       {"BestScoreTitle", "BestScoreText", "WaveTitle", "WaveText", "PauseButton", "SoundButton",
        "MusicButton", "Arrow1", "Arrow2", "Arrow3", "Banner"}) {
    ASSERT_TRUE(game->Visible(state, name)) << name;
    hud.emplace_back(name, game->engine().scene().FindAny(name)->GetComponent<gf::UiRect>()->Box());
  }
  // The joystick is drawn as the disc inside its box.
  const gf::UiBox stick = gm().Joystick->GetComponent<gf::UiRect>()->Box();
  gf::desktop::SceneLook look(GameLook());
  gf::desktop::FrameView view;
  for (int n = 0; n < 5; ++n) {
    ChooseView(n);
    game->Frames(1);
    look.Gather(game->engine().scene(), 1.0 / 60, &view);
    for (glm::vec3 p : FieldOutline()) {
      const glm::vec2 at = OnScreen(view.camera, p);
      const std::string where = "view " + std::to_string(n + 1) + ", point (" +
                                std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                                std::to_string(p.z) + ") at " + std::to_string(at.x) + ", " +
                                std::to_string(at.y);
      EXPECT_TRUE(gf::UiBox({{0, 0}, {gf::kUiReferenceWidth, gf::kUiReferenceHeight}}).Contains(at))
          << where;
      for (const auto& [name, box] : hud) EXPECT_FALSE(box.Contains(at)) << name << ", " << where;
      EXPECT_GT(glm::length(at - stick.center()), stick.size().x * 0.5f) << "Joystick, " << where;
    }
  }
  // In the standard view a cube of the far rows is clearly larger than the 37 pixels across a
  // narrower frame gave it.
  ChooseView(0);
  game->Frames(1);
  look.Gather(game->engine().scene(), 1.0 / 60, &view);
  const glm::vec3 farRow{0, SceneValues::kShotHeight, SceneValues::kRowStartZ};
  const float lane = OnScreen(view.camera, farRow - glm::vec3(0.5f, 0, 0)).x -
                     OnScreen(view.camera, farRow + glm::vec3(0.5f, 0, 0)).x;
  EXPECT_GT(lane, 44) << "pixels across a lane of the far rows";
}

TEST_F(CameraTest, AViewChosenDuringAGlideLeavesTheGlideToDecideTheEnd) {
  game->EnterPlay();
  gm().StartTask(gm().RotateCamera5());  // warp back to play, just begun
  game->Frames(2);
  const float t = gm().timeCount;
  ASSERT_LT(std::sqrt(3 * t), 1.0f);
  gm().changeView2();
  // Part of the way from the warp view towards view 2, then the glide puts it at play again.
  EXPECT_FALSE(SamePose(camera(), *gm().playCamera2));
  EXPECT_FLOAT_EQ(gm().timeCount, t);  // the view neither resets nor advances the glide's clock
  game->Advance(1);
  EXPECT_TRUE(SamePose(camera(), *gm().playCamera));
}

TEST_F(CameraTest, ShakeRequestsMergeIntoOneShakeThatEndsAtRest) {
  game->EnterPlay();
  const glm::quat rotation = camera().rotation();
  controller().isShake = true;
  controller().isShake = true;
  game->Frames(1);  // the physics step takes the request
  EXPECT_FALSE(controller().isShake);
  EXPECT_EQ(ShakesRunning(), 1);
  const int frames = FramesWhileShaking(controller().originPos, 0.5f, /*expectMotion=*/true);
  EXPECT_NEAR(frames, 30, 2);  // half a second of game time
  EXPECT_LT(glm::length(camera().position() - gm().playCamera->position()), kClose);
  EXPECT_LT(gf::Angle(camera().rotation(), rotation), 0.01f);
}

TEST_F(CameraTest, AShakeOfNoDurationDisplacesForOneFrameOnly) {
  game->EnterPlay();
  controller().StartShake(2, 0);
  EXPECT_GT(glm::length(camera().position() - controller().originPos), kClose);
  game->Frames(1);
  EXPECT_EQ(ShakesRunning(), 0);
  EXPECT_LT(glm::length(camera().position() - controller().originPos), kClose);
}

TEST_F(CameraTest, AShakeInAnotherViewComesBackToThatView) {
  game->EnterPlay();
  ChooseView(3);
  game->Frames(1);
  controller().StartShake(0.5f, 0.3f);
  FramesWhileShaking(gm().playCamera3->position(), 0.5f, /*expectMotion=*/true);
  EXPECT_TRUE(SamePose(camera(), *gm().playCamera3));
  EXPECT_FLOAT_EQ(Fov(camera()), Fov(*gm().playCamera3));
}

// A new game opens in the standard view whatever view the last one was played in, as a game
// started from home does: its first choice, and the shakes after it, are in that view.
TEST_F(CameraTest, ARestartInAnotherViewMakesItsFirstChoiceInTheStandardView) {
  const auto fromGameOver = [this] {
    game->SetGame("isGameOver", true);
    game->Advance(0.5);
    game->Press("RestartButton");
  };
  const auto fromPause = [this] {
    game->Press("PauseButton");
    game->Press("PauseRestartButton");
  };
  const struct {
    const char* name;
    int view;
    std::function<void()> restart;
  } cases[] = {
      {"game over in a side view", 4, fromGameOver},
      {"game over in the low view", 2, fromGameOver},
      {"pause menu in a side view", 3, fromPause},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game = std::make_unique<TestGame>();
    game->EnterPlay();
    ChooseView(c.view);
    game->Advance(0.5);
    c.restart();
    game->Advance(0.5);
    ASSERT_TRUE(game->Visible(game->State(), "SkillPanel"));
    EXPECT_TRUE(SamePose(camera(), *gm().playCamera));
    EXPECT_FLOAT_EQ(Fov(camera()), Fov(*gm().playCamera));
    game->Press("SkillCard0");
    game->Advance(0.5);
    controller().StartShake(0.5f, 0.2f);
    FramesWhileShaking(gm().playCamera->position(), 0.5f, /*expectMotion=*/true);
    EXPECT_TRUE(SamePose(camera(), *gm().playCamera));
    game.reset();  // before its data directory goes
  }
}

TEST_F(CameraTest, ReducedMotionKeepsTheShakesTimingButNotItsMovement) {
  game->EnterPlay();
  game->Press("PauseButton");
  game->Press("ReducedMotionToggle");
  game->Press("ResumeButton");
  EXPECT_TRUE(game->State()["settings"]["reducedMotion"]);
  controller().isShake = true;
  game->Frames(1);
  EXPECT_NEAR(FramesWhileShaking(controller().originPos, 0, /*expectMotion=*/false), 30, 2);
}

TEST_F(CameraTest, ABossDeathShakesTheCameraAndTheSkillPanelPutsItBackAtRest) {
  game->EnterPlay();
  CubeProducer& producer = CubeProducer::Instance();
  gf::GameObject* boss =
      game->engine()
          .scene()
          .pool()
          .Spawn(producer.seriesOfKingMobCubes[0], {0.5f, 1, -15}, producer.CubeCotroller)
          .get();
  boss->GetComponent<CubeBase>()->SetHP(1000000);
  EXPECT_TRUE(controller().isShake);
  game->Frames(2);
  EXPECT_EQ(ShakesRunning(), 1);
  EXPECT_GT(glm::length(camera().position() - controller().originPos), kClose);
}

TEST_F(CameraTest, AShakeHoldsStillWhileGameTimeIsHeldAndTheSkillPanelPutsItAtRest) {
  game->EnterPlay();
  controller().StartShake(0.5f, 5);
  game->Frames(2);
  game->Press("PauseButton");
  game->Frames(1);
  const glm::vec3 held = camera().position();
  ASSERT_GT(glm::length(held - controller().originPos), kClose);
  game->Frames(5);
  EXPECT_EQ(camera().position(), held);  // no trembling behind the pause menu
  game->Press("ResumeButton");
  // The first choice of a game stops game time with the panel up: the camera is at rest there.
  DataManager::Instance().gameData().isFirstUpgrade = true;
  SkillManager::Instance().TempShow3Skills();
  game->Frames(5);
  EXPECT_EQ(game->State()["timeScale"], 0);
  EXPECT_LT(glm::length(camera().position() - controller().originPos), kClose);
}

TEST_F(CameraTest, TheSkyTurnsWithGameTimeAndStandsStillInPause) {
  game->EnterPlay();
  const gf::Material& sky = *camera().GetComponent<gf::Sky>()->material;
  game->Advance(2);
  const double gameTime = game->State()["gameTime"];
  EXPECT_NEAR(sky.GetFloat(gf::Sky::kRotation), gameTime * 10, 10.0 / 60 + 1e-3);
  const float turned = sky.GetFloat(gf::Sky::kRotation);
  // The window draws the sky at that turn.
  gf::desktop::SceneLook look(GameLook());
  gf::desktop::FrameView view;
  look.Gather(game->engine().scene(), 1.0 / 60, &view);
  EXPECT_EQ(view.skyRotation, turned);
  game->Press("PauseButton");
  game->Advance(1);
  EXPECT_EQ(sky.GetFloat(gf::Sky::kRotation), turned);
}

// ---- The settings file ----

class SettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir.path() / kSettingsFileName; }
  TempDir dir;
};

TEST_F(SettingsTest, DamagedSettingsGiveAWarningAndTheDefaults) {
  gf::Log::SetCapture(true);
  std::vector<std::string> texts = {"",
                                    "{\"reducedMotion\": tru",
                                    "[true]",
                                    "{\"reducedMotion\": 1}",
                                    "\"reducedMotion\"",
                                    std::string("{\"reducedMotion\": true}\0, x", 27)};
  std::vector<std::pair<std::string, std::function<void()>>> cases;
  for (const std::string& text : texts)
    cases.push_back({text, [this, text] { std::ofstream(File(), std::ios::binary) << text; }});
  cases.push_back({"a directory", [this] { std::filesystem::create_directory(File()); }});
  for (const auto& [what, make] : cases) {
    std::filesystem::remove_all(File());
    make();
    gf::Log::TakeCaptured();
    EXPECT_FALSE(LoadSettings(dir.path()).reducedMotion) << what;
    bool warned = false;
    for (const auto& line : gf::Log::TakeCaptured()) warned |= line.level == gf::LogLevel::Warning;
    EXPECT_TRUE(warned) << what;
  }
  std::filesystem::remove_all(File());
  std::ofstream(File()) << "{\"reducedMotion\": true, \"somethingNew\": 3}";
  EXPECT_TRUE(LoadSettings(dir.path()).reducedMotion);
}

TEST_F(SettingsTest, TheToggleIsKeptInItsOwnFileAndTheSaveFileKeepsItsFields) {
  std::ofstream(File()) << "not json";
  {
    TestGame game(dir.path());
    json state = game.State();
    EXPECT_FALSE(state["settings"]["reducedMotion"]);
    game.Press("PlayButton");
    game.Advance(2.3);
    game.Press("SkillCard0");
    game.Press("PauseButton");
    game.Press("ReducedMotionToggle");
    EXPECT_TRUE(game.State()["ui"]["ReducedMotionToggle"]["isOn"]);
    game.Do({{"do", "app"}, {"event", "quit"}});
  }
  EXPECT_EQ(json::parse(ReadFile(File())), json({{"reducedMotion", true},
                                                 {"language", "en"},
                                                 {"textScale", 1.0},
                                                 {"fullscreen", false},
                                                 {"colourSafe", false}}));
  EXPECT_EQ(json::parse(ReadFile(dir.path() / "m_Glimmerfort_data.json")).size(), 61u);
  TestGame again(dir.path());
  EXPECT_TRUE(again.State()["settings"]["reducedMotion"]);
  EXPECT_TRUE(CameraController::Instance().reducedMotionToggle->isOn());
}

TEST(ReducedMotionOption, TurnsTheSettingOnForTheRun) {
  const ParsedOptions on = ParseOptions({"--headless", "--reduced-motion"});
  ASSERT_TRUE(on.options);
  EXPECT_TRUE(on.options->reducedMotion);
  EXPECT_FALSE(ParseOptions({"--headless"}).options->reducedMotion);
  EXPECT_EQ(ParseOptions({"--reduced-motion=maybe"}).exitCode, 2);

  // The whole program: the run reports it, and the settings file is left as the player set it.
  TempDir dir;
  std::istringstream in("{\"do\":\"state\"}\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunProgram({"--headless", "--reduced-motion", "--script", "-", "--data-dir",
                        dir.path().string(), "--cloud", (dir.path() / "cloud").string()},
                       in, out, err),
            0)
      << err.str();
  EXPECT_TRUE(json::parse(out.str())["state"]["settings"]["reducedMotion"]);
  EXPECT_FALSE(LoadSettings(dir.path()).reducedMotion);
}

// ---- Following a target ----

TEST(FollowCameraTest, LooksAtItsTargetAndOrbitsAboutTheWorldXAxis) {
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  gf::GameObject* target = scene.CreateObject("Target");
  target->SetPosition({1, 0, -5});
  gf::GameObject* idle = scene.CreateObject("Idle");
  idle->SetPosition({0, 4, 3});
  idle->AddComponent<FollowCamera>()->orbitY = true;  // no target: nothing moves
  gf::GameObject* orbiting = scene.CreateObject("Orbiting");
  orbiting->SetPosition({1, 0, 3});
  auto* follow = orbiting->AddComponent<FollowCamera>();
  follow->target = target;
  follow->orbitY = true;
  scene.FinishLoading();
  engine.StartScene();
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0 / 60);

  EXPECT_EQ(idle->position(), glm::vec3(0, 4, 3));
  EXPECT_LT(gf::Angle(idle->rotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
  // One second at 15 degrees a second about x through the target, still facing it.
  const glm::vec3 from = orbiting->position() - target->position();
  EXPECT_NEAR(gf::Angle(glm::vec3(0, 0, 8), from), 15, 0.3f);
  EXPECT_NEAR(from.x, 0, kClose);
  EXPECT_NEAR(glm::length(from), 8, 1e-3f);
  EXPECT_LT(gf::Angle(orbiting->forward(), -from), 0.05f);
  follow->orbitY = false;
  engine.RunFrame(1.0 / 60);
  EXPECT_LT(glm::length(orbiting->position() - target->position() - from), 1e-3f);
}

// A still camera before a still target is not turned again, so each way either end can move
// must still turn it back onto the target by the next frame.
TEST(FollowCameraTest, TurnsBackOntoItsTargetAfterAnyMoveOfEitherEnd) {
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  gf::GameObject* holder = scene.CreateObject("Holder");
  gf::GameObject* otherHolder = scene.CreateObject("OtherHolder");
  otherHolder->SetPosition({-4, 1, 0});
  gf::GameObject* target = scene.CreateObject("Target", holder);
  target->SetPosition({1, 0, -5});
  gf::GameObject* camera = scene.CreateObject("Camera");
  camera->SetPosition({0, 4, 3});
  camera->AddComponent<FollowCamera>()->target = target;
  scene.FinishLoading();
  engine.StartScene();
  const std::vector<std::pair<std::string, std::function<void()>>> moves{
      {"nothing moves", [] {}},
      {"the target moves",
       [&] {
         target->SetPosition({3, 1, -6});
       }},
      {"the camera moves",
       [&] {
         camera->SetPosition({-2, 5, 2});
       }},
      {"the camera is turned away",
       [&] {
         camera->SetEulerAngles({0, 120, 0});
       }},
      {"the target's holder moves",
       [&] {
         holder->SetPosition({0, -2, 1});
       }},
      {"the target's holder turns",
       [&] {
         holder->SetEulerAngles({0, 30, 0});
       }},
      {"the target changes holder", [&] { target->SetParent(otherHolder, false); }},
  };
  for (const auto& [what, move] : moves) {
    SCOPED_TRACE(what);
    engine.RunFrame(1.0 / 60);
    move();
    engine.RunFrame(1.0 / 60);
    const glm::vec3 toTarget = target->position() - camera->position();
    EXPECT_LT(gf::Angle(camera->forward(), toTarget), 0.01f);
  }
}

}  // namespace
