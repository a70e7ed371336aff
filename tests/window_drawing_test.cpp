// What a real window shows, under a virtual display where there is none: its draw calls, its
// masks, and the game's screens in the pictures a scripted run saves.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "look/GameLook.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/LookTypes.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "temp_dir.h"
#include "window_test.h"

namespace {

// The camera as play places it, looking down the field from behind the turret.
gf::GameObject* AddPlayCamera(gf::Scene& scene) {
  gf::GameObject* camera = scene.CreateObject("Main Camera");
  camera->SetPosition({0, 20, 6});
  camera->SetEulerAngles({60, 180, 0});
  camera->AddComponent<gf::CameraComponent>()->rendering = true;
  return camera;
}

TEST(DesktopWindow, DrawCallsDoNotGrowWithTheBallsInFlight) {
  if (!InWindowChild()) return;
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  AddPlayCamera(scene);
  for (int i = 0; i < 21; ++i) {
    gf::GameObject* cube = scene.CreateObject("Cube");
    cube->tag = "Cube";
    cube->SetPosition({static_cast<float>(i % 7 - 3), 1, -10.0f - static_cast<float>(i / 7)});
    cube->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube);
    cube->AddComponent<gf::TextMesh>()->text = std::to_string(i + 1);
    cube->AddComponent<gf::ParticleEffect>();
  }
  std::vector<gf::GameObject*> balls;
  for (int i = 0; i < 300; ++i) {
    gf::GameObject* ball = scene.CreateObject("Ball", nullptr, i < 10);
    ball->tag = "Ball";
    ball->AddComponent<gf::MeshRenderer>(gf::MeshKind::Sphere)->material =
        std::make_shared<gf::Material>("ball", glm::vec4(0.6f, 0.9f, 1, 1));
    ball->AddComponent<gf::TrailRenderer>();
    balls.push_back(ball);
  }
  scene.FinishLoading();
  std::string error;
  gf::desktop::WindowSettings settings;
  settings.liveInput = false;
  auto window = gf::desktop::Frontend::Open(scene, settings, GameLook(), &error);
  ASSERT_TRUE(window) << error;

  int frame = 0;
  auto callsAfterFlying = [&] {
    for (int i = 0; i < 6; ++i, ++frame) {
      for (size_t b = 0; b < balls.size(); ++b) {
        const float t = static_cast<float>(frame) * 0.1f + static_cast<float>(b);
        balls[b]->SetPosition({3 * std::sin(t), 1, -10 + 9 * std::cos(t * 0.7f)});
      }
      scene.FindAllWithTag("Cube")[static_cast<size_t>(frame) % 21]
          ->GetComponent<gf::ParticleEffect>()
          ->Play();
      engine.RunFrame(1.0 / 60);
      window->PollEvents();
      window->Present(1.0 / 60);
    }
    return window->drawCallsLastFrame();
  };
  const int withTen = callsAfterFlying();
  for (gf::GameObject* ball : balls) ball->SetActive(true);
  const int withThreeHundred = callsAfterFlying();
  EXPECT_GT(withTen, 3);
  EXPECT_EQ(withTen, withThreeHundred);
  std::cout << "draw calls per frame: " << withTen << " with 10 balls, " << withThreeHundred
            << " with 300\n";
}

// A ball a few pixels across is drawn on a square facing the eye, where the shader finds the
// sphere: it must face the eye (not be culled), show round, and stand at the sphere's own depth,
// before a wall behind it and hidden by the wall in front of it.
TEST(DesktopWindow, SmallBallsShowRoundAtTheirOwnDepth) {
  if (!InWindowChild()) return;
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  gf::GameObject* camera = AddPlayCamera(scene);
  auto solid = [&](gf::MeshKind kind, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
    gf::GameObject* o = scene.CreateObject("Solid");
    o->SetPosition(at);
    o->SetLocalScale(size);
    o->AddComponent<gf::MeshRenderer>(kind, std::make_shared<gf::Material>("s", color));
  };
  const glm::vec4 red(1, 0, 0, 1), blue(0.1f, 0.4f, 1, 1);
  const glm::vec3 front(0, 1, -8), back(0, 1, -16);
  solid(gf::MeshKind::Cube, {0, 0, -12}, {30, 1, 30}, red);  // a red floor the balls stand on
  solid(gf::MeshKind::Sphere, front, glm::vec3(0.6f), blue);
  solid(gf::MeshKind::Sphere, back + glm::vec3(0, -1.2f, 0), glm::vec3(0.6f), blue);  // under it
  scene.FinishLoading();

  std::string error;
  auto window = gf::desktop::Frontend::Open(scene, {}, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  // A first start brings the picture in over a few frames; then one that draws it whole.
  bool whole = false;
  while (!whole) {
    whole = window->drawsEverything();
    engine.RunFrame(1.0 / 60);
    window->PollEvents();
    window->Present(1.0 / 60);
  }
  TempDir dir;
  ASSERT_TRUE(window->SaveScreenshot((dir.path() / "balls.png").string(), &error)) << error;
  const Image shot = Image::Load(dir.path() / "balls.png");
  ASSERT_EQ(shot.height, 1280);

  gf::desktop::CameraView lens;
  lens.position = camera->position();
  lens.rotation = camera->rotation();
  const glm::mat4 vp = lens.Projection(720.0f / 1280) * lens.View();
  auto pixel = [&](glm::vec3 p) {
    const glm::vec4 c = vp * glm::vec4(p, 1);
    return glm::vec2((c.x / c.w * 0.5f + 0.5f) * 720, (0.5f - c.y / c.w * 0.5f) * 1280);
  };
  const glm::vec2 at = pixel(front);
  const float radius = glm::distance(at, pixel(front + lens.right() * 0.3f));
  ASSERT_LT(radius * 2, 40) << "a ball this large is drawn as a mesh";
  ASSERT_GT(radius, 6) << "too small to tell its outline";
  const glm::vec3 ball = shot.Mean(static_cast<int>(at.x), static_cast<int>(at.y), 2);
  EXPECT_GT(ball.b, ball.r + 40) << "the ball on the floor shows, facing the eye";
  // Just outside its outline, towards a corner of the square it is drawn on.
  const int corner = static_cast<int>(std::ceil(radius * 0.71f)) + 2;
  const glm::vec3 beside =
      shot.Mean(static_cast<int>(at.x) + corner, static_cast<int>(at.y) - corner, 1);
  EXPECT_GT(beside.r, beside.b + 40) << "round: the square's corner shows the floor";
  const glm::vec2 sunk = pixel(back + glm::vec3(0, -1.2f, 0));
  const glm::vec3 under = shot.Mean(static_cast<int>(sunk.x), static_cast<int>(sunk.y), 2);
  EXPECT_GT(under.r, under.b + 40) << "the ball under the floor is hidden";
}

// The program itself in a window: a script plays home and play, and the screenshots show them.
TEST(DesktopWindow, ScriptedRunShowsHomeAndPlayScreens) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  TempDir dir;
  const ShellRun run =
      RunInWindow(std::string(GF_BINARY) + " --script " + GF_SCRIPTS_DIR +
                      "/window_home_play.jsonl --data-dir data --record play.rep 2>&1",
                  {.dir = dir.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  // A run recorded in a window plays back the same without one.
  const ShellRun replay = ShellOnce(std::string("cd '") + dir.path().string() + "' && " +
                                    GF_BINARY + " --headless --replay play.rep 2>&1");
  EXPECT_EQ(replay.status, 0) << replay.out;
  std::vector<std::string> answers;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("{")) answers.push_back(line);
  ASSERT_EQ(answers.size(), 12u) << run.out;
  EXPECT_EQ(answers[1], R"({"ok":true})") << "home screenshot";
  EXPECT_EQ(answers[8], R"({"ok":true})") << "play screenshot";
  EXPECT_NE(answers[9].find("cannot write"), std::string::npos) << answers[9];

  const Image home = Image::Load(dir.path() / "home.png");
  const Image play = Image::Load(dir.path() / "play.png");
  ASSERT_EQ(home.width, 720);
  ASSERT_EQ(home.height, 1280);
  ASSERT_EQ(play.width, 720);
  EXPECT_GT(home.LumaSpread(), 12) << "not a blank picture";
  EXPECT_GT(play.LumaSpread(), 12) << "not a blank picture";
  // Home: the title's letters near the top, the blue PLAY button low in the middle.
  EXPECT_GT(home.Bright(60, 160, 660, 280, 200), 3000);
  EXPECT_TRUE(Bluish(home.Mean(250, 980, 20))) << "PLAY button";
  // Play: the field's floor fills the middle, the pause button sits top right, the joystick's
  // knob at the bottom and the wave counter at the top.
  const glm::vec3 floor = play.Mean(360, 640, 60);
  EXPECT_GT(floor.b, 40) << "the play field, not empty space";
  EXPECT_GT(floor.b, floor.r);
  EXPECT_TRUE(Bluish(play.Mean(640, 60, 10))) << "pause button";
  EXPECT_GT(play.Mean(360, 1090, 15).g, 170) << "joystick knob";
  EXPECT_GT(play.Bright(280, 40, 440, 140, 200), 300) << "wave counter";
  EXPECT_GT(glm::length(home.Mean(360, 640, 60) - floor), 20) << "home and play differ";
}

// An image that shows only outside its mask, as a spotlight's dimmed surround does.
class OutsideMaskImage : public gf::UiImage {
 public:
  gf::Material* materialForRendering() override {
    material_.SetInt("_StencilComp", gf::kStencilNotEqual);
    return &material_;
  }

 private:
  gf::Material material_;
};

TEST(DesktopWindow, MaskedImagesCutTheirHoleAndTapsGoThroughOverlays) {
  if (!InWindowChild()) return;
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  gf::GameObject* camera = scene.CreateObject("Main Camera");
  camera->AddComponent<gf::CameraComponent>()->rendering = true;
  // A switch in the top-right corner, under a black overlay with a 200 x 200 hole in the middle.
  int clicks = 0;
  gf::GameObject* button = scene.CreateObject("SoundButton");
  button->AddComponent<gf::UiRect>(glm::vec2(1, 1), glm::vec2(-80, -80), glm::vec2(90, 90));
  button->AddComponent<gf::UiImage>("sound_on");
  button->AddComponent<gf::UiButton>()->AddListener([&clicks] { ++clicks; });
  gf::GameObject* mask = scene.CreateObject("Spotlight");
  mask->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(0), glm::vec2(200, 200));
  mask->AddComponent<gf::UiMask>()->round = false;
  gf::GameObject* dim = scene.CreateObject("Dim", mask);
  dim->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(0), glm::vec2(3000, 3000));
  auto* overlay = dim->AddComponent<OutsideMaskImage>();
  overlay->color = {0, 0, 0, 1};
  overlay->raycastTarget = false;
  scene.FinishLoading();

  std::string error;
  gf::desktop::WindowSettings settings;
  auto window = gf::desktop::Frontend::Open(scene, settings, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  engine.RunFrame(1.0 / 60);
  window->PollEvents();
  window->Present(1.0 / 60);
  TempDir dir;
  ASSERT_TRUE(window->SaveScreenshot((dir.path() / "mask.png").string(), &error)) << error;
  const Image shot = Image::Load(dir.path() / "mask.png");
  ASSERT_EQ(shot.width, 720);
  EXPECT_GT(glm::length(shot.Mean(360, 640, 60)), 8) << "the sky shows through the hole";
  EXPECT_LT(glm::length(shot.Mean(360, 400, 60)), 1) << "above the hole: covered";
  EXPECT_LT(glm::length(shot.Mean(150, 640, 40)), 1) << "beside the hole: covered";

  // The overlay lies over the switch too, yet a click there reaches it.
  window->Click({640, 80});
  EXPECT_EQ(clicks, 1);
  window->Click({360, 640});  // on the overlay's hole: nothing there to click
  EXPECT_EQ(clicks, 1);
}

TEST(DesktopWindow, FramesRunWritesTheLastFrame) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  TempDir dir;
  const ShellRun run =
      RunInWindow(std::string(GF_BINARY) + " --frames 3 --screenshot shot.png --data-dir data 2>&1",
                  {.dir = dir.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Image::Load(dir.path() / "shot.png").width, 720);
}

// On a screen of many dots an inch the window keeps its size to the eye: 2160x3840 at 192 dpi
// gives twice the layout's pixels, a screen near 96 dpi the layout's own.
TEST(DesktopWindow, TheWindowIsSizedByTheDisplaysScale) {
  if (!HaveXvfb()) GTEST_FAIL() << "no xvfb-run";
  TempDir dir;
  const struct {
    const char* screen;
    int width, height;
  } cases[] = {{"2160x3840x24 -dpi 192", 1440, 2560}, {"2160x3840x24 -dpi 96", 720, 1280}};
  for (const auto& c : cases) {
    const std::string shot = (dir.path() / "shot.png").string();
    const ShellRun run = RunInWindow(std::string(GF_BINARY) + " --frames 2 --screenshot " + shot +
                                         " --data-dir " + (dir.path() / "data").string() + " 2>&1",
                                     {.screen = c.screen, .virtualScreen = true});
    ASSERT_EQ(run.status, 0) << run.out;
    const Image image = Image::Load(shot);
    EXPECT_EQ(image.width, c.width) << c.screen;
    EXPECT_EQ(image.height, c.height) << c.screen;
  }
}

// The skin panel and the stand-in's advertisement in a real window: a milestone skin waits
// behind its orange watch button, the advertisement takes the whole screen, and once it has
// been watched to the end and closed the skin's blue select button shows.
TEST(DesktopWindow, ASkinIsUnlockedThroughTheAdvertisementScreen) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  TempDir dir;
  const ShellRun run =
      RunInWindow(std::string(GF_BINARY) + " --script " + GF_SCRIPTS_DIR +
                      "/window_skins_ad.jsonl --data-dir data --record ad.rep 2>&1",
                  {.dir = dir.path()});
  ASSERT_EQ(run.status, 0) << run.out;
  // Played back, the advertisement opens on its screen again and is closed there as recorded.
  const ShellRun replay =
      RunInWindow(std::string(GF_BINARY) + " --replay ad.rep 2>&1", {.dir = dir.path()});
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_EQ(run.out.find("\"ok\":false"), std::string::npos) << run.out;

  const Image locked = Image::Load(dir.path() / "locked.png");
  const Image ad = Image::Load(dir.path() / "ad.png");
  const Image unlocked = Image::Load(dir.path() / "unlocked.png");
  ASSERT_EQ(ad.width, 720);
  const glm::vec3 watch = locked.Mean(540, 159, 10);
  EXPECT_GT(watch.r, watch.b + 60) << "skin 1's orange watch button";
  const glm::vec3 picture = ad.Mean(360, 580, 30);
  EXPECT_GT(picture.r, picture.b + 60) << "the advertisement's picture";
  EXPECT_LT(ad.Mean(100, 900, 30).r, 40) << "the advertisement covers the screen";
  EXPECT_TRUE(Bluish(unlocked.Mean(540, 159, 10))) << "skin 1's select button";
  const glm::vec3 selected = unlocked.Mean(180, 159, 10);
  EXPECT_GT(selected.r, selected.b + 60) << "skin 0 still selected, in gold";
}

}  // namespace
