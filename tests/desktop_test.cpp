// The desktop front end: what it reads off the scene, its layout, icons and sounds, and — in a
// real window under a virtual display — its draw calls and the game's screens.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <nlohmann/json.hpp>
#pragma GCC diagnostic pop

#include "app/Windowed.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "look/GameLook.h"
#include "look/MaterialProperties.h"
#include "look/Sounds.h"
#include "platform/audio.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/DriverCache.h"
#include "platform/desktop/Interface.h"
#include "platform/desktop/KeyAim.h"
#include "platform/desktop/LabelFit.h"
#include "platform/desktop/LookTypes.h"
#include "platform/desktop/TextWrap.h"
#include "platform/desktop/VirtualPad.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "shell_run.h"

namespace {

using gf::desktop::Icon;

// ---- Helpers ----

class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("gf-desktop-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs a shell command, keeping its standard output. Virtual displays started side by side by
// parallel tests can collide on a display number: the second server fails to start, or its
// client finds the first one's server and is refused by it. Such a run is tried again.
bool DisplaysCollided(const std::string& out) {
  return out.find("Xvfb failed to start") != std::string::npos ||
         out.find("Authorization required") != std::string::npos;
}

ShellRun Shell(const std::string& command) {
  ShellRun run;
  for (int attempt = 0; attempt < 5; ++attempt) {
    run = ShellOnce(command);
    if (!DisplaysCollided(run.out)) break;
  }
  return run;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HaveDisplay() {
  return gf::desktop::DisplayAvailable(nullptr);
}
bool HaveXvfb() {
  return Shell("command -v xvfb-run >/dev/null 2>&1").status == 0;
}

// Software GL and no sound card: the same on a developer's machine and in CI. The GL driver and
// the X and D-Bus libraries keep allocations until the process ends, which the sanitizer build's
// leak checker would report as ours; the headless tests check the game for leaks.
const char* kQuietEnv =
    "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";
const char* kChildFlag = "GF_WINDOW_TEST_CHILD";
const char* kXvfb = "xvfb-run -a -s \"-screen 0 720x1280x24\" ";

// A window test opens its window in a child run of this test binary (in a virtual display when
// there is no real one), so the window's libraries live and die with that child. Returns true in
// the child, where the test goes on.
bool InWindowChild() {
  if (std::getenv(kChildFlag)) return true;
  if (!HaveDisplay() && !HaveXvfb()) {
    ADD_FAILURE() << "no display and no xvfb-run: install xvfb (scripts/deps.sh does)";
    return false;
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  const ShellRun run =
      Shell(std::string(kQuietEnv) + kChildFlag + "=1 " + (HaveDisplay() ? "" : kXvfb) + "/proc/" +
            std::to_string(getpid()) + "/exe --gtest_filter=" + filter + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  return false;
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  static Image Load(const std::filesystem::path& file) {
    Image image;
    int channels = 0;
    unsigned char* data =
        stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 3);
    if (data) image.rgb.assign(data, data + static_cast<size_t>(image.width) * image.height * 3);
    stbi_image_free(data);
    return image;
  }
  // Mean colour of a box around (x, y) from the top left, in 0..255.
  glm::vec3 Mean(int x, int y, int half) const {
    glm::vec3 sum(0);
    int n = 0;
    for (int yy = std::max(0, y - half); yy < std::min(height, y + half); ++yy)
      for (int xx = std::max(0, x - half); xx < std::min(width, x + half); ++xx) {
        const unsigned char* p = &rgb[(static_cast<size_t>(yy) * width + xx) * 3];
        sum += glm::vec3(p[0], p[1], p[2]);
        ++n;
      }
    return n ? sum / static_cast<float>(n) : sum;
  }
  // How many pixels of the box are brighter than `level` in every channel.
  int Bright(int x0, int y0, int x1, int y1, int level) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        if (p[0] > level && p[1] > level && p[2] > level) ++n;
      }
    return n;
  }
  float LumaSpread() const {
    double sum = 0, sq = 0;
    const size_t n = rgb.size() / 3;
    for (size_t i = 0; i < n; ++i) {
      const double l = 0.3 * rgb[3 * i] + 0.59 * rgb[3 * i + 1] + 0.11 * rgb[3 * i + 2];
      sum += l;
      sq += l * l;
    }
    const double mean = sum / static_cast<double>(n);
    return static_cast<float>(std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean)));
  }
};

bool Bluish(glm::vec3 c) {
  return c.b > 120 && c.b > c.r + 50;
}

// ---- A small scene of the kinds of objects the game shows ----

class LookScene : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::GameObject* camera = scene().CreateObject("Main Camera");
    camera->SetPosition({0, 20, 6});
    camera->SetEulerAngles({60, 180, 0});
    camera->AddComponent<gf::CameraComponent>()->rendering = true;
    scene().FinishLoading();
  }
  gf::Scene& scene() { return engine.scene(); }

  // A cube as the game builds one: a tagged root, an untagged mesh child and a label child.
  gf::GameObject* Cube(const std::string& tag, glm::vec3 at, const std::string& hp) {
    gf::GameObject* root = scene().CreateObject(tag);
    root->tag = tag;
    root->SetPosition(at);
    gf::GameObject* mesh = scene().CreateObject("Mesh", root);
    mesh->SetLocalScale(glm::vec3(0.9f));
    mesh->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube, std::make_shared<gf::Material>("m"));
    gf::GameObject* label = scene().CreateObject("Label", root);
    label->SetLocalPosition({0, 0.46f, 0});
    label->AddComponent<gf::TextMesh>()->text = hp;
    return root;
  }
  gf::GameObject* Ball(glm::vec3 at) {
    gf::GameObject* ball = scene().CreateObject("Ball");
    ball->tag = "Ball";
    ball->SetPosition(at);
    ball->AddComponent<gf::TrailRenderer>();
    gf::GameObject* mesh = scene().CreateObject("BallLook", ball);
    mesh->SetLocalScale(glm::vec3(0.3f));
    mesh->AddComponent<gf::MeshRenderer>(gf::MeshKind::Sphere, std::make_shared<gf::Material>("b"));
    return ball;
  }
  // Side walls at x = +-3.8 (inner faces at +-3.7), the red line at z = 1.
  void Field() {
    for (float side : {-1.0f, 1.0f}) {
      gf::GameObject* wall = scene().CreateObject(side < 0 ? "SideWallLeft" : "SideWallRight");
      wall->SetPosition({side * 3.8f, 1, -9.5f});
      wall->SetLocalScale({0.2f, 1, 23});
      wall->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube);
    }
    scene().CreateObject("Wall")->SetPosition({0, 1, 1});
  }
  void Frame() {
    engine.RunFrame(1.0 / 60);
    look.Gather(scene(), 1.0 / 60, &view);
  }
  size_t Solids(gf::desktop::Prim prim) const { return view.opaque[static_cast<int>(prim)].size(); }

  gf::Engine engine;
  gf::desktop::SceneLook look{GameLook()};
  gf::desktop::FrameView view;
};

TEST_F(LookScene, CameraSeesWhatItFacesWithWorldMinusXOnTheRight) {
  Frame();
  const glm::mat4 vp = view.camera.Projection(720.0f / 1280) * view.camera.View();
  auto ndc = [&](glm::vec3 p) {
    const glm::vec4 c = vp * glm::vec4(p, 1);
    return glm::vec3(c) / c.w;
  };
  const glm::vec3 ahead = ndc(view.camera.position + view.camera.forward() * 10.0f);
  EXPECT_NEAR(ahead.x, 0, 1e-4);
  EXPECT_NEAR(ahead.y, 0, 1e-4);
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
  const glm::vec3 field = ndc({-2, 1, -8});
  EXPECT_GT(field.x, 0.05f) << "world -x is screen right for the play camera";
  EXPECT_GT(ndc({0, 1, -20}).y, ndc({0, 1, 0}).y) << "the far rows are higher on screen";
}

TEST_F(LookScene, KindsOfCubeLookDifferentAndCarryTheirNumbers) {
  Cube("Cube", {-2, 1, -5}, "3");
  Cube("KingMobCube", {0, 1, -5}, "40");
  Cube("TimeStopCube", {2, 1, -5}, "1");
  Cube("BombCube", {3, 1, -5}, "1");
  Frame();
  std::set<std::array<int, 3>> colours;
  for (const auto& s : view.opaque[static_cast<int>(gf::desktop::Prim::Cube)])
    if (static_cast<int>(s.params.w) == static_cast<int>(gf::desktop::Style::Block))
      colours.insert({static_cast<int>(s.color.r * 100), static_cast<int>(s.color.g * 100),
                      static_cast<int>(s.color.b * 100)});
  EXPECT_EQ(colours.size(), 4u) << "each kind of cube has its own colour";
  ASSERT_EQ(view.texts.size(), 4u);
  for (const auto& t : view.texts) {
    const glm::vec3 toEye = glm::normalize(view.camera.position - t.position);
    EXPECT_GT(glm::dot(toEye, view.camera.position - t.position), 0);
    EXPECT_GT(t.height, 0.5f) << "numbers fill most of a cube face";
    EXPECT_GT(t.maxWidth, 0) << "long numbers shrink to the cube";
  }
  // The decorations (crown, ring, fuse) add parts, not draw calls: still the cube and other
  // primitive batches only.
  EXPECT_GT(Solids(gf::desktop::Prim::Cone), 0u);
  EXPECT_GT(Solids(gf::desktop::Prim::Torus), 0u);
}

TEST_F(LookScene, DissolveFollowsHowFarTheGameHasMaterialisedACube) {
  gf::GameObject* cube = Cube("Cube", {0, 1, -5}, "1");
  auto* renderer = cube->GetComponentInChildren<gf::MeshRenderer>();
  Frame();
  EXPECT_FLOAT_EQ(view.opaque[0].front().params.y, 0) << "no property: whole";
  renderer->OwnMaterial().SetFloat(MaterialProperties::kDissolve, 0.25f);
  renderer->OwnMaterial().SetFloat(MaterialProperties::kHitFlash, 1);
  Frame();
  EXPECT_FLOAT_EQ(view.opaque[0].front().params.y, 0.75f);
  EXPECT_FLOAT_EQ(view.opaque[0].front().params.x, 1);
}

TEST_F(LookScene, TrailsFollowBallsAndClearWhenTheGameSaysSo) {
  gf::GameObject* ball = Ball({0, 1, 0});
  for (int i = 0; i < 8; ++i) {
    ball->SetPosition({0, 1, -0.3f * static_cast<float>(i)});
    Frame();
  }
  EXPECT_FALSE(view.ribbons.empty());
  EXPECT_EQ(view.sprites.size(), 1u) << "the ball's glow";
  ball->GetComponent<gf::TrailRenderer>()->Clear();
  ball->SetPosition({2, 1, -1});
  Frame();
  EXPECT_TRUE(view.ribbons.empty()) << "a cleared trail starts again from the new place";
  ball->SetActive(false);
  Frame();
  EXPECT_EQ(look.trailCount(), 0u) << "a hidden ball's trail is dropped";
}

TEST_F(LookScene, AimLinesAreDrawnOnlyOverTheFloorButKeepTheirPoints) {
  Field();
  // A rebound from the right wall that would run back past the turret and out of the field.
  gf::GameObject* aim = scene().CreateObject("Line2");
  auto* line = aim->AddComponent<gf::LineRenderer>();
  line->positions = {{-3.7f, 1, -6}, {3.0f, 1, 8}};
  line->color = {1, 0, 0, 1};
  // A line of anything else is drawn whole.
  gf::GameObject* other = scene().CreateObject("Laser");
  auto* laser = other->AddComponent<gf::LineRenderer>();
  laser->positions = {{0, 1, -2}, {0, 1, 6}};
  laser->color = {0, 1, 0, 1};
  Frame();
  float aimNearest = -100, otherNearest = -100;
  for (const gf::desktop::RibbonVertex& v : view.ribbons) {
    const bool isAim = v.color.r > v.color.g;
    (isAim ? aimNearest : otherNearest) = std::max(isAim ? aimNearest : otherNearest, v.position.z);
  }
  EXPECT_LE(aimNearest, 1.0f + 0.1f) << "the rebound stops at the red line";
  EXPECT_GT(aimNearest, 0.5f) << "... and reaches it";
  EXPECT_GT(otherNearest, 5.5f);
  EXPECT_EQ(line->positions[1], glm::vec3(3.0f, 1, 8)) << "the game's points stay";
}

TEST_F(LookScene, BurstsOutliveTheirObjectButEndWhenStopped) {
  gf::GameObject* dying = Cube("Cube", {0, 1, -5}, "1");
  auto* effect = dying->AddComponent<gf::ParticleEffect>();
  effect->lifetime = 1;
  Frame();
  effect->Play();
  dying->SetActive(false);  // the cube dies in the frame it bursts
  Frame();
  EXPECT_EQ(look.particleCount(), static_cast<size_t>(effect->count));

  gf::GameObject* live = scene().CreateObject("Spark");
  auto* spark = live->AddComponent<gf::ParticleEffect>();
  spark->lifetime = 1;
  Frame();
  spark->Play();
  Frame();
  EXPECT_EQ(look.particleCount(), static_cast<size_t>(effect->count + spark->count));
  spark->Stop();
  Frame();
  EXPECT_EQ(look.particleCount(), static_cast<size_t>(effect->count));
}

TEST_F(LookScene, TheRedLineGlowsHarderWhileACubeIsWithinARowOfIt) {
  Field();
  // The line is the thin bar lying across the field at the wall.
  auto lineGlow = [&] {
    for (const gf::desktop::SolidInstance& s :
         view.opaque[static_cast<int>(gf::desktop::Prim::Cube)])
      if (std::fabs(s.model[3].z - 1) < 1e-3f && glm::length(glm::vec3(s.model[1])) < 0.05f)
        return s.params.z;
    return -1.0f;
  };
  gf::GameObject* cube = Cube("Cube", {0, 1, -6}, "3");
  Frame();
  const float calm = lineGlow();
  ASSERT_GT(calm, 0);
  cube->SetPosition({0, 1, -0.4f});  // its front face within a row of the line
  Frame();
  EXPECT_GT(lineGlow(), calm);
  cube->SetActive(false);
  Frame();
  EXPECT_FLOAT_EQ(lineGlow(), calm);
}

TEST_F(LookScene, ABurstWithoutAColourTakesThatOfTheCubeThatDiedThere) {
  gf::GameObject* dying = Cube("Cube", {2, 1, -5}, "1");
  dying->GetComponentInChildren<gf::MeshRenderer>()->material->color = {1, 0, 0, 1};
  Frame();
  dying->SetActive(false);
  // The death burst is a separate white effect, spawned where the cube was; another far away.
  auto burstAt = [&](glm::vec3 at) {
    gf::GameObject* burst = scene().CreateObject("CubeExplosion");
    burst->SetPosition(at);
    auto* effect = burst->AddComponent<gf::ParticleEffect>();
    effect->lifetime = 1;
    effect->Play();
  };
  burstAt({2, 1, -5});
  burstAt({-3, 1, -15});
  Frame();
  int red = 0, white = 0;
  for (const gf::desktop::Sprite& p : view.sprites) {
    if (p.color.r > 2 * p.color.g + 0.05f) ++red;
    if (std::fabs(p.color.r - p.color.g) < 0.02f && p.color.g > 0.05f) ++white;
  }
  EXPECT_GT(red, 0) << "the cube's own colour";
  EXPECT_GT(white, 0) << "no cube there: the burst keeps its white";
}

// ---- Layout, icons, sound ----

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

TEST(DesktopIcons, SpriteNamesPickPicturesAndBadges) {
  struct Case {
    const char* name;
    Icon main, badge;
  };
  const Case cases[] = {
      {"skill_laser", Icon::Laser, Icon::None},
      {"skill_laserTerm", Icon::Laser, Icon::Clock},
      {"skill_ballPower", Icon::Balls, Icon::Power},
      {"skill_ballHP", Icon::Heart, Icon::None},
      {"skill_headShotPower", Icon::Target, Icon::Power},
      {"skill_protectorSpeed", Icon::Shield, Icon::Speed},
      {"PauseButton", Icon::Pause, Icon::None},
      {"sound_off", Icon::Mute, Icon::None},
      {"music_on", Icon::Music, Icon::None},
      {"music_off", Icon::MusicOff, Icon::None},
      {"power", Icon::Power, Icon::None},
      {"skill_unknown", Icon::None, Icon::None},
      {"", Icon::None, Icon::None},
  };
  for (const Case& c : cases) {
    const auto choice = gf::look::IconForName(GameLook().icons, c.name);
    EXPECT_EQ(choice.main, c.main) << c.name;
    EXPECT_EQ(choice.badge, c.badge) << c.name;
  }
  // Every skill the game offers must be told apart at a glance.
  const char* skills[] = {"skill_shootSpeed",     "skill_doubleShot",
                          "skill_diagonalShot",   "skill_diagonalShotPower",
                          "skill_ballPower",      "skill_fragileCube",
                          "skill_fragilePower",   "skill_ballSpeed",
                          "skill_protectorPower", "skill_protectorSpeed",
                          "skill_protector",      "skill_ballHP",
                          "skill_passBarrier",    "skill_laser",
                          "skill_laserTerm",      "skill_headShot",
                          "skill_headShotPower",  "skill_kingSlayer",
                          "skill_guidedMissile",  "skill_guidedMissilePower"};
  std::set<std::pair<Icon, Icon>> seen;
  for (const char* s : skills) {
    const auto choice = gf::look::IconForName(GameLook().icons, s);
    EXPECT_NE(choice.main, Icon::None) << s;
    EXPECT_TRUE(seen.insert({choice.main, choice.badge}).second)
        << s << " looks like another skill";
  }
}

TEST(DesktopText, CodePointsSkipBrokenBytes) {
  EXPECT_EQ(gf::desktop::CodePoints("A\xEC\xB9\xB4"), (std::vector<uint32_t>{'A', 0xCE74}));
  EXPECT_EQ(gf::desktop::CodePoints("\xFF"
                                    "b\xEC\xB9"),
            (std::vector<uint32_t>{'b'}));
}

// One unit a letter: where lines break in a box so many letters wide.
TEST(DesktopText, LinesBreakBetweenListItemsBeforeInsideThem) {
  const auto letters = [](const std::string& s) { return static_cast<float>(s.size()); };
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  for (const Case& c : {
           Case{"Laser Lv 2   Ball HP Lv 1", 16, {"Laser Lv 2", "Ball HP Lv 1"}},
           Case{"Laser Lv 2   Ball HP Lv 1", 30, {"Laser Lv 2   Ball HP Lv 1"}},
           // An item wider than a line breaks at its words; plain text breaks at spaces.
           Case{"Shoot Speed Lv 1   Ball HP Lv 1", 12, {"Shoot Speed", "Lv 1", "Ball HP Lv 1"}},
           Case{"drag to aim", 8, {"drag to", "aim"}},
           Case{"You got\na new ball", 40, {"You got", "a new ball"}},
           Case{"Unbreakable", 4, {"Unbreakable"}},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gf::desktop::WrapLines(c.text, c.width, letters), c.lines);
  }
}

// A number too wide for its face closes up its digits, then narrows them, and only then loses
// height; whatever it does, it ends no wider than its place.
TEST(DesktopText, ALabelTooWideClosesUpAndNarrowsBeforeItShrinks) {
  const struct {
    const char* label;
    float width;
    int letters;
    float maxWidth;
    bool closesUp, narrows, shrinks;
  } cases[] = {
      {"fits", 0.6f, 1, 0.7f, false, false, false},
      {"no limit", 5.0f, 8, 0, false, false, false},
      {"a little wide: closed up", 0.8f, 3, 0.7f, true, false, false},
      {"wider: closed up and narrowed", 0.95f, 3, 0.7f, true, true, false},
      {"one wide letter: narrowed", 0.8f, 1, 0.7f, false, true, false},
      {"four digits at wave 146", 2.3f, 4, 0.7f, true, true, true},
  };
  for (const auto& c : cases) {
    const gf::desktop::LabelFit fit = gf::desktop::FitLabel(c.width, c.letters, 1.0f, c.maxWidth);
    const float fitted = (c.width - fit.closeUp * static_cast<float>(c.letters - 1)) * fit.scaleX;
    EXPECT_EQ(fit.closeUp > 0, c.closesUp) << c.label;
    EXPECT_EQ(fit.scaleX < fit.scaleY, c.narrows) << c.label;
    EXPECT_EQ(fit.scaleY < 1, c.shrinks) << c.label;
    EXPECT_GT(fit.scaleX, 0.5f * fit.scaleY) << c.label << ": a digit still reads as one";
    if (c.maxWidth <= 0) continue;
    EXPECT_LE(fitted, c.maxWidth + 1e-5f) << c.label;
    if (c.shrinks) {
      EXPECT_GT(fit.scaleY, 1.33f * c.maxWidth / c.width)
          << c.label << ": a third taller than shrunk alone";
    }
  }
}

// Every clip the game plays has its own sound in the look book, the music made last; a name the
// game never plays has none (it is not guessed from the words in it).
TEST(DesktopSound, ClipNamesFindTheirSounds) {
  struct Case {
    const char* clip;
    Cue cue;
  };
  const Case cases[] = {{"cube_hit", Cue::Hit},
                        {"boss_hit", Cue::BossHit},
                        {"cube_explosion", Cue::Explosion},
                        {"boss_explosion", Cue::BossExplosion},
                        {"cube_protector_hit", Cue::ProtectorHit},
                        {"timestop_explosion", Cue::TimeStop},
                        {"bomb_explosion", Cue::Bomb},
                        {"barrier_break", Cue::Barrier},
                        {"ui_click", Cue::Click},
                        {"laser_beam", Cue::Laser},
                        {"missile_launch", Cue::MissileLaunch},
                        {"head_shot", Cue::HeadShot},
                        {"danger_tick", Cue::DangerTick},
                        {"music_play", Cue::PlayStart},
                        {"music_main", Cue::Music}};
  const auto& sounds = GameLook().sounds;
  auto recipe = [&](std::string_view clip) -> const gf::look::SoundRecipe* {
    for (const auto& r : sounds)
      if (r.clip == clip) return &r;
    return nullptr;
  };
  constexpr int kRate = 8000;
  const std::atomic<bool> stopAtOnce{true};  // the music stays silent: its length is enough here
  for (const Case& c : cases) {
    const auto* found = recipe(c.clip);
    ASSERT_NE(found, nullptr) << c.clip;
    EXPECT_EQ(found->make(kRate, &stopAtOnce), Synthesize(c.cue, kRate, &stopAtOnce)) << c.clip;
  }
  EXPECT_EQ(sounds.size(), std::size(cases));
  EXPECT_EQ(sounds.back().clip, "music_main");
  for (const char* unknown : {"kingmob_explosion", "button_click", "anything"})
    EXPECT_EQ(recipe(unknown), nullptr) << unknown;
}

// What an ear tells apart first: how long a sound lasts, how loud it is, and how bright (the
// zero crossings a second follow the strongest frequencies).
struct ClipNumbers {
  float seconds = 0;
  float rms = 0;
  float crossingsPerSecond = 0;
};

ClipNumbers Measure(const std::vector<float>& samples, int rate) {
  ClipNumbers n;
  n.seconds = static_cast<float>(samples.size()) / static_cast<float>(rate);
  double energy = 0;
  int crossings = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    energy += samples[i] * samples[i];
    if (i > 0 && (samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  n.rms = static_cast<float>(std::sqrt(energy / static_cast<double>(samples.size())));
  n.crossingsPerSecond = static_cast<float>(crossings) / n.seconds;
  return n;
}

TEST(DesktopSound, EveryEffectIsAudibleUnclippedAndUnlikeEveryOther) {
  constexpr int kRate = 22050;
  std::vector<ClipNumbers> numbers;
  for (int i = 0; i < kCueCount; ++i) {
    if (static_cast<Cue>(i) == Cue::Music) continue;
    const auto samples = Synthesize(static_cast<Cue>(i), kRate);
    ASSERT_FALSE(samples.empty());
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.3f) << "cue " << i << " is audible";
    EXPECT_LE(peak, 0.951f) << "cue " << i << " does not clip";
    EXPECT_LE(samples.size(), 3u * kRate) << "cue " << i << " is an effect, not a tune";
    numbers.push_back(Measure(samples, kRate));
  }
  // Two sounds are told apart when one of the three differs by a quarter or more.
  auto apart = [](float a, float b) { return std::max(a, b) > 1.25f * std::min(a, b); };
  for (size_t a = 0; a < numbers.size(); ++a)
    for (size_t b = a + 1; b < numbers.size(); ++b) {
      const ClipNumbers &x = numbers[a], &y = numbers[b];
      EXPECT_TRUE(apart(x.seconds, y.seconds) || apart(x.rms, y.rms) ||
                  apart(x.crossingsPerSecond, y.crossingsPerSecond))
          << "cues " << a << " and " << b << " sound alike";
    }
}

TEST(DesktopSound, TheMusicIsAHalfMinuteLoopOfDifferentSections) {
  constexpr int kRate = 8000;
  const auto music = Synthesize(Cue::Music, kRate);
  ASSERT_GE(music.size(), 30u * kRate);
  float peak = 0;
  for (float s : music) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.3f);
  EXPECT_LE(peak, 0.951f);
  // Four eight-second sections: none repeats another sample for sample.
  const size_t section = music.size() / 4;
  for (size_t a = 0; a < 4; ++a)
    for (size_t b = a + 1; b < 4; ++b) {
      double diff = 0, energy = 0;
      for (size_t i = 0; i < section; ++i) {
        const float x = music[a * section + i], y = music[b * section + i];
        diff += (x - y) * (x - y);
        energy += x * x;
      }
      EXPECT_GT(diff, 0.2 * energy) << "sections " << a << " and " << b;
    }
}

// Closing the window stops the music's synthesis between bars, so quitting right after start
// does not wait for half a minute of music to be made.
TEST(DesktopSound, AStopAskedForEndsTheMusicEarly) {
  constexpr int kRate = 8000;
  const std::atomic<bool> stop{true};
  const auto cut = Synthesize(Cue::Music, kRate, &stop);
  const auto whole = Synthesize(Cue::Music, kRate);
  EXPECT_EQ(cut.size(), whole.size());
  EXPECT_TRUE(std::all_of(cut.begin(), cut.end(), [](float s) { return s == 0.0f; }));
  const std::atomic<bool> goOn{false};
  EXPECT_EQ(Synthesize(Cue::Music, kRate, &goOn), whole);
}

// A page has no threads and makes its clips a step at a time between frames: the steps must
// make the very samples the whole clip has (the noise drawn in the same order), and every clip
// without steps is one that is quick to make whole.
TEST(DesktopSound, AClipMadeAStepAtATimeIsTheWholeClip) {
  constexpr int kRate = 8000;
  for (const auto& recipe : GameLook().sounds) {
    if (!recipe.steps) {
      EXPECT_LE(recipe.make(kRate, nullptr).size(), 3u * kRate) << recipe.clip << " is short";
      continue;
    }
    const gf::look::ClipStep step = recipe.steps(kRate);
    std::vector<float> stepwise;
    int steps = 1;
    while (!step(&stepwise)) ASSERT_LT(++steps, 100000) << recipe.clip << " ends";
    EXPECT_GT(steps, 100) << recipe.clip << " comes in small steps";
    EXPECT_EQ(stepwise, recipe.make(kRate, nullptr)) << recipe.clip;
  }
}

// ---- In a window ----

TEST(DesktopWindow, DrawCallsDoNotGrowWithTheBallsInFlight) {
  if (!InWindowChild()) return;
  gf::Engine engine;
  gf::Scene& scene = engine.scene();
  gf::GameObject* camera = scene.CreateObject("Main Camera");
  camera->SetPosition({0, 20, 6});
  camera->SetEulerAngles({60, 180, 0});
  camera->AddComponent<gf::CameraComponent>()->rendering = true;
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
  gf::GameObject* camera = scene.CreateObject("Main Camera");
  camera->SetPosition({0, 20, 6});
  camera->SetEulerAngles({60, 180, 0});
  camera->AddComponent<gf::CameraComponent>()->rendering = true;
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
  ScratchDir dir;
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
  ScratchDir dir;
  const std::string prefix = std::string("cd '") + dir.path().string() + "' && " + kQuietEnv +
                             (HaveDisplay() ? "" : kXvfb);
  const ShellRun run = Shell(prefix + GF_BINARY + " --script " + GF_SCRIPTS_DIR +
                             "/window_home_play.jsonl --data-dir data --record play.rep 2>&1");
  ASSERT_EQ(run.status, 0) << run.out;
  // A run recorded in a window plays back the same without one.
  const ShellRun replay = Shell(std::string("cd '") + dir.path().string() + "' && " + GF_BINARY +
                                " --headless --replay play.rep 2>&1");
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
  ScratchDir dir;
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

// The whole game in a window over a fresh data directory, on its home screen.
struct GameWindow {
  ScratchDir dir;
  gf::Engine engine;
  std::unique_ptr<gf::desktop::Frontend> window;
  std::string error;
  explicit GameWindow(const std::function<void()>& beforeWindow = {}) {
    engine.persistentDataPath = dir.path();
    BuildGameScene(engine.scene());
    engine.StartScene();
    if (beforeWindow) beforeWindow();
    window = gf::desktop::Frontend::Open(engine.scene(), {}, GameLook(), &error);
  }
  // One frame as the window runs it: the game, then the window's input and picture.
  void Frame() {
    engine.RunFrame(1.0 / 60);
    window->PollEvents();
    window->Present(1.0 / 60);
  }
};

// The real home screen: its two sound switches, clicked with the mouse.
TEST(DesktopWindow, TheHomeSoundSwitchesAnswerTheMouse) {
  if (!InWindowChild()) return;
  GameWindow game;
  ASSERT_TRUE(game.window) << game.error;
  gf::Engine& engine = game.engine;
  auto& window = game.window;
  auto frame = [&] { game.Frame(); };
  frame();
  GameData& data = DataManager::Instance().gameData();
  window->Click({640, 1200});  // the speaker, bottom right
  EXPECT_FALSE(data.isSoundOn);
  EXPECT_TRUE(engine.scene().audio().paused());
  frame();
  window->Click({530, 1200});  // the note beside it
  EXPECT_FALSE(data.isSoundBGMOn);
  frame();
  window->Click({640, 1200});
  EXPECT_TRUE(data.isSoundOn);
  EXPECT_FALSE(engine.scene().audio().paused());
}

// A pad alone plays a whole game through SDL's own virtual controller: A presses the control in
// focus (PLAY, a skill card, whatever each screen's main control is), the direction buttons move
// the drawn focus to another control, Start pauses and resumes, and the game's vibrations rumble
// the pad.
TEST(DesktopWindow, APadAlonePlaysFromHomeToGameOver) {
  if (!InWindowChild()) return;
  // Games end sooner: all this test needs of them.
  GameWindow game([] { GameManager::Instance().defaultCubeVelocity *= 8; });
  ASSERT_TRUE(game.window) << game.error;
  gf::Engine& engine = game.engine;
  auto& window = game.window;
  std::string error;
  auto pad = gf::desktop::VirtualPad::Attach(&error);
  ASSERT_TRUE(pad) << error;
  auto frame = [&] { game.Frame(); };
  using Button = gf::desktop::VirtualPad::Button;
  auto press = [&](Button button) {
    pad->Set(button, true);
    frame();
    pad->Set(button, false);
    frame();
  };
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(window->padFocus(), 0u) << "no ring before the pad is used";

  const GameData& data = DataManager::Instance().gameData();
  GameManager& gm = GameManager::Instance();
  auto shown = [&](const char* name) {
    const gf::GameObject* o = engine.scene().FindAny(name);
    return o && o->activeInHierarchy();
  };
  bool pausedAndResumed = false, moved = false;
  for (int step = 0; step < 3000 && !gm.isGameOver; ++step) {
    // In play the stick aims and A is left alone; every screen that holds play is answered with
    // A on its main control.
    const bool panel = shown("SkillCard0") || shown("NoThanksButton");
    if (!data.isGamePlaying || panel) {
      press(Button::A);
      continue;
    }
    if (!pausedAndResumed && !data.upgradeHistory.empty()) {
      press(Button::Start);
      ASSERT_TRUE(gm.GameIsPaused) << "Start pauses";
      // The direction buttons move the ring between the pause screen's controls.
      press(Button::Down);
      const uint32_t first = window->padFocus();
      ASSERT_NE(first, 0u);
      for (Button b : {Button::Up, Button::Down, Button::Left, Button::Right, Button::Up})
        if (press(b), window->padFocus() != first) moved = true;
      press(Button::Start);
      ASSERT_FALSE(gm.GameIsPaused) << "Start resumes";
      pausedAndResumed = true;
    }
    frame();
  }
  EXPECT_TRUE(GameManager::Instance().isGameOver)
      << "the game never ended, wave " << data.currentWave;
  EXPECT_FALSE(data.upgradeHistory.empty()) << "no skill was picked with the pad";
  EXPECT_TRUE(pausedAndResumed);
  EXPECT_TRUE(moved) << "the ring never left the first control";

  // The game counts its vibrations; each one rumbles the pad.
  const int before = pad->rumbles();
  engine.scene().device().Vibrate();
  EXPECT_EQ(pad->rumbles(), before + 1);
}

TEST(DesktopWindow, FramesRunWritesTheLastFrame) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  ScratchDir dir;
  const std::string prefix = std::string("cd '") + dir.path().string() + "' && " + kQuietEnv +
                             (HaveDisplay() ? "" : kXvfb);
  const ShellRun run =
      Shell(prefix + GF_BINARY + " --frames 3 --screenshot shot.png --data-dir data 2>&1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Image::Load(dir.path() / "shot.png").width, 720);
}

// A player in a window reads only warnings: that the game plays silently must be one.
TEST(DesktopWindow, WithoutASoundDeviceThePlayerIsWarnedItPlaysSilently) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  ScratchDir dir;
  const std::string prefix = std::string("cd '") + dir.path().string() + "' && " + kQuietEnv +
                             "SDL_AUDIODRIVER=no-such-driver " + (HaveDisplay() ? "" : kXvfb);
  const ShellRun run = Shell(prefix + GF_BINARY + " --frames 3 --data-dir data 2>&1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("[warning] sound: no audio device"), std::string::npos) << run.out;
}

// How many of a start's programs were linked from the driver cache and how many built, as its
// start-up trace tells once the first frame is shown and the remaining ones are made.
struct ProgramsMade {
  int fromCache = -1, built = -1;
};
ProgramsMade ProgramsMadeIn(const std::string& trace) {
  const std::string mark = "the remaining programs made; in all ";
  const size_t at = trace.find(mark);
  ProgramsMade made;
  if (at != std::string::npos)
    std::sscanf(trace.c_str() + at + mark.size(), "%d from the cache, %d built", &made.fromCache,
                &made.built);
  return made;
}

// A game played in the window is kept as the last game, ready for a bug report: after the window
// closes (here by an interrupt, as a desktop's close does) `--replay last-game.jsonl` finds it in
// the data directory and plays it back; the run's log names the version first.
TEST(DesktopWindow, TheGamePlayedInTheWindowIsKeptAsTheLastGameAndReplays) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  ScratchDir dir;
  const std::string data = (dir.path() / "data").string();
  const ShellRun played =
      Shell(std::string(kQuietEnv) + (HaveDisplay() ? "" : kXvfb) + "timeout --preserve-status " +
            "-s INT 4 " + GF_BINARY + " --seed 5 --data-dir " + data + " 2>&1");
  ASSERT_EQ(played.status, 0) << played.out;
  const std::string recording = ReadFile(dir.path() / "data" / "last-game.jsonl");
  ASSERT_NE(recording.find("\"end\":true"), std::string::npos) << recording.substr(0, 400);
  EXPECT_EQ(recording.find("\"log\":true"), std::string::npos) << "nobody read the log";
  const ShellRun replayed =
      Shell("cd '" + dir.path().string() + "' && " + GF_BINARY +
            " --headless --replay last-game.jsonl --data-dir " + data + " 2>&1");
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_NE(replayed.out.find("ran as recorded"), std::string::npos) << replayed.out;
  const std::string log = ReadFile(dir.path() / "data" / "glimmerfort.log");
  EXPECT_NE(log.find("] glimmerfort "), std::string::npos) << log;
}

// The compiled shaders (the scene's, the interface's, every solid's) and the painted backdrop are
// kept in the data directory: a later start links every program from there and draws the same
// frame; a damaged cache, or one whose programs the driver refuses, is passed over (the damage
// reported), everything built anew and kept again.
TEST(DesktopWindow, WhatTheDriverMadeIsKeptDrawsTheSameFrameAndADamagedCacheIsMadeAnew) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  ScratchDir dir;
  const std::string prefix = std::string("cd '") + dir.path().string() + "' && " + kQuietEnv +
                             "GLIMMERFORT_STARTUP_TRACE=1 " + (HaveDisplay() ? "" : kXvfb);
  auto run = [&](const std::string& data, const std::string& shot) {
    return Shell(prefix + GF_BINARY + " --seed 3 --frames 6 --screenshot " + shot + " --data-dir " +
                 data + " 2>&1");
  };
  const auto cache = [&](const std::string& data) {
    return dir.path() / data / "driver-cache.bin";
  };
  // Each start on a data directory of its own holding the given cache, so that only it differs.
  auto startWith = [&](const std::string& data, const std::string& bytes) {
    std::filesystem::create_directories(dir.path() / data);
    std::ofstream(cache(data), std::ios::binary) << bytes;
    return run(data, data + ".png");
  };
  const auto picture = [&](const std::string& data) {
    return Image::Load(dir.path() / (data + ".png")).rgb;
  };
  const ShellRun cold = run("cold", "cold.png");
  ASSERT_EQ(cold.status, 0) << cold.out;
  ASSERT_TRUE(std::filesystem::exists(cache("cold")));
  const ProgramsMade built = ProgramsMadeIn(cold.out);
  EXPECT_EQ(built.fromCache, 0) << cold.out;
  ASSERT_GT(built.built, 0) << cold.out;
  const std::string kept = ReadFile(cache("cold"));

  const ShellRun warm = startWith("warm", kept);
  ASSERT_EQ(warm.status, 0) << warm.out;
  EXPECT_EQ(warm.out.find("cache file"), std::string::npos) << warm.out;
  const ProgramsMade linked = ProgramsMadeIn(warm.out);
  EXPECT_EQ(linked.fromCache, built.built) << "every program from the cache\n" << warm.out;
  EXPECT_EQ(linked.built, 0) << warm.out;
  EXPECT_EQ(picture("warm"), picture("cold"));

  std::string bytes = kept;
  bytes.replace(bytes.size() / 2, 8, "damaged!");
  const ShellRun damaged = startWith("damaged", bytes);
  ASSERT_EQ(damaged.status, 0) << damaged.out;
  EXPECT_NE(damaged.out.find("the cache file"), std::string::npos) << damaged.out;
  EXPECT_NE(damaged.out.find("is damaged"), std::string::npos) << damaged.out;
  EXPECT_EQ(ProgramsMadeIn(damaged.out).built, built.built) << damaged.out;
  EXPECT_EQ(picture("damaged"), picture("cold"));
  bool stillDamaged = true;
  gf::desktop::ParseDriverCache(ReadFile(cache("damaged")), "", &stillDamaged);
  EXPECT_FALSE(stillDamaged) << "made anew";

  // A whole file whose programs the driver no longer takes (as after an update of its own): each
  // program is built from its sources and its new binary kept, so the next start links them all.
  const size_t driverAt = std::string_view("glimmerfort driver cache 2\n").size();
  uint32_t driverSize = 0;
  std::memcpy(&driverSize, kept.data() + driverAt, sizeof driverSize);
  const std::string driver = kept.substr(driverAt + sizeof driverSize, driverSize);
  bool unreadable = true;
  auto entries = gf::desktop::ParseDriverCache(kept, driver, &unreadable);
  ASSERT_TRUE(entries) << "the file's driver read back";
  std::vector<std::string> refused;
  refused.reserve(entries->size());
  for (auto& [key, entry] : *entries) {
    if (entry.format == 0x881A) continue;  // the painted backdrop (GL_RGBA16F) stays
    refused.push_back(std::string(entry.bytes.size(), '\x5a'));
    entry.bytes = refused.back();
  }
  ASSERT_EQ(static_cast<int>(refused.size()), built.built);
  const ShellRun stale = startWith("stale", gf::desktop::SerializeDriverCache(driver, *entries));
  ASSERT_EQ(stale.status, 0) << stale.out;
  EXPECT_EQ(ProgramsMadeIn(stale.out).built, built.built) << stale.out;
  EXPECT_EQ(picture("stale"), picture("cold"));
  const ShellRun again = startWith("again", ReadFile(cache("stale")));
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(ProgramsMadeIn(again.out).built, 0) << "the rebuilt programs were kept\n" << again.out;
}

TEST(DesktopWindow, FrameBenchmarkSetsTheSceneUpThenTimesTheFramesItDraws) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  ScratchDir dir;
  std::ofstream(dir.path() / "scene.jsonl") << "{\"do\":\"frames\",\"n\":5}\n"
                                            << "{\"do\":\"press\",\"control\":\"Nothing\"}\n";
  const std::string prefix = std::string("cd '") + dir.path().string() + "' && " + kQuietEnv +
                             (HaveDisplay() ? "" : kXvfb);
  const ShellRun run = Shell(prefix + GF_BINARY +
                             " --script scene.jsonl --bench-frames 4 --data-dir data 2>/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  // Only the report reaches standard output: the set-up's answers are not printed.
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["frames"], 4);
  EXPECT_GT(report["median_ms"].get<double>(), 0);
  EXPECT_GE(report["p99_ms"].get<double>(), report["median_ms"].get<double>());
  EXPECT_NEAR(report["fps"].get<double>(), 1000 / report["median_ms"].get<double>(), 1e-6);
  EXPECT_GT(report["first_frame_ms"].get<double>(), 0);
}

// A figure is read with the size it was drawn at and the machine it came from: a screen smaller
// than the window shrinks the window, and the report must say so rather than pass the smaller
// frames off as full-size ones.
TEST(DesktopWindow, FrameBenchmarkReportsTheSizeDrawnAndTheMachine) {
  if (!HaveXvfb()) GTEST_SKIP() << "needs xvfb-run for a screen of a chosen size";
  struct Case {
    const char* screen;
    bool shrunk;
  };
  for (const Case& c : {Case{"720x1280", false}, Case{"600x900", true}}) {
    SCOPED_TRACE(c.screen);
    ScratchDir dir;
    std::ofstream(dir.path() / "scene.jsonl") << "{\"do\":\"frames\",\"n\":2}\n";
    const ShellRun run = Shell(std::string("cd '") + dir.path().string() + "' && " + kQuietEnv +
                               "xvfb-run -a -s \"-screen 0 " + c.screen + "x24\" " + GF_BINARY +
                               " --script scene.jsonl --bench-frames 2 --data-dir data 2>err");
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    const std::string err = ReadFile(dir.path() / "err");
    const int width = report["width"].get<int>();
    const int height = report["height"].get<int>();
    if (c.shrunk) {
      EXPECT_LE(height, 900);
      EXPECT_LT(width, 720);
      EXPECT_NE(err.find("the frames were drawn at " + std::to_string(width) + "x" +
                         std::to_string(height) + ", not 720x1280"),
                std::string::npos)
          << err;
    } else {
      EXPECT_EQ(width, 720);
      EXPECT_EQ(height, 1280);
      EXPECT_EQ(err.find("drawn at"), std::string::npos) << err;
    }
    const std::string machine = report["machine"].get<std::string>();
    EXPECT_NE(machine.find(" cores ("), std::string::npos) << machine;
    EXPECT_NE(machine.find(", load "), std::string::npos) << machine;
  }
}

// ---- Aiming with the keys and by dragging ----

TEST(DesktopKeyAim, TurnsGraduallyFasterTheLongerHeldAndCentres) {
  using gf::desktop::KeyAim;
  KeyAim aim;
  EXPECT_FALSE(aim.active()) << "no key yet: the stick is left alone";
  // A short tap moves the aim a little, not from one side to the other.
  for (int i = 0; i < 5; ++i) aim.Update(1.0f / 60, false, true, false);
  EXPECT_GT(aim.x(), 0.0f);
  EXPECT_LT(aim.x(), 0.05f);
  // From the far left, held on: a quarter second late in the turn covers far more than the first.
  aim.Follow(-1);
  auto quarter = [&aim] {
    const float from = aim.x();
    for (int i = 0; i < 15; ++i) aim.Update(1.0f / 60, false, true, false);
    return aim.x() - from;
  };
  const float first = quarter();
  quarter();
  quarter();
  quarter();
  EXPECT_GT(quarter(), first * 2.5f);
  // Held long enough, the aim stops at the side.
  for (int i = 0; i < 120; ++i) aim.Update(1.0f / 60, false, true, false);
  EXPECT_FLOAT_EQ(aim.x(), 1.0f);
  // Let go, the aim stays where it was; a moment later the stick is released.
  aim.Update(1.0f / 60, false, false, false);
  EXPECT_FLOAT_EQ(aim.x(), 1.0f);
  for (int i = 0; i < 10; ++i) aim.Update(1.0f / 60, false, false, false);
  EXPECT_FALSE(aim.active());
  // The other key turns back from there, slowly again; both at once hold still.
  aim.Update(0.1f, true, false, false);
  EXPECT_LT(aim.x(), 1.0f);
  EXPECT_GT(aim.x(), 0.9f);
  const float held = aim.x();
  aim.Update(0.5f, true, true, false);
  EXPECT_FLOAT_EQ(aim.x(), held);
  // The centre key brings it straight ahead and holds the stick long enough to be read.
  aim.Update(1.0f / 60, false, false, true);
  EXPECT_FLOAT_EQ(aim.x(), 0.0f);
  EXPECT_TRUE(aim.active());
  // After another way of aiming, the keys go on from its aim.
  aim.Follow(-0.5f);
  aim.Update(1.0f / 60, false, true, false);
  EXPECT_GT(aim.x(), -0.5f);
  EXPECT_LT(aim.x(), -0.45f);
}

TEST(DesktopKeyAim, TheTurnDoesNotDependOnHowTimeIsCutIntoFrames) {
  gf::desktop::KeyAim fine, coarse;
  for (int i = 0; i < 60; ++i) fine.Update(1.0f / 120, true, false, false);
  for (int i = 0; i < 15; ++i) coarse.Update(1.0f / 30, true, false, false);
  EXPECT_NEAR(fine.x(), coarse.x(), 1e-4f);
}

// The play screen's joystick, as the game lays it out, and nothing else on screen.
struct JoystickScene {
  gf::Engine engine;
  gf::GameObject* joystick = nullptr;
  JoystickScene() {
    gf::Scene& scene = engine.scene();
    gf::GameObject* camera = scene.CreateObject("Main Camera");
    camera->AddComponent<gf::CameraComponent>()->rendering = true;
    joystick = scene.CreateObject("Joystick");
    joystick->AddComponent<gf::UiRect>(glm::vec2(0.5f, 0), glm::vec2(0, 190), glm::vec2(300, 300));
    joystick->AddComponent<gf::UiImage>()->color = {1, 1, 1, 0.15f};
    scene.FinishLoading();
  }
  // One frame as the window runs it: the game, then the window's input and picture.
  void Frame(gf::desktop::Frontend& window) {
    engine.RunFrame(1.0 / 60);
    window.PollEvents();
    window.Present(1.0 / 60);
  }
  const gf::Input& input() { return engine.scene().input(); }
};

// The window opens filling the screen when asked; F11 and Alt+Enter switch it and say so, for the
// settings to keep.
TEST(DesktopWindow, FullscreenOpensAsAskedAndSwitchesBack) {
  if (!InWindowChild()) return;
  JoystickScene game;
  std::vector<bool> told;
  gf::desktop::WindowSettings settings;
  settings.fullscreen = true;
  settings.fullscreenChanged = [&](bool on) { told.push_back(on); };
  settings.iconPng = WindowIconPng();
  std::string error;
  auto window = gf::desktop::Frontend::Open(game.engine.scene(), settings, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  game.Frame(*window);
  EXPECT_TRUE(window->fullscreen());
  window->ToggleFullscreen();
  game.Frame(*window);
  EXPECT_FALSE(window->fullscreen());
  window->ToggleFullscreen();
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// On a screen of many dots an inch the window keeps its size to the eye: 2160x3840 at 192 dpi
// gives twice the layout's pixels, a screen near 96 dpi the layout's own.
TEST(DesktopWindow, TheWindowIsSizedByTheDisplaysScale) {
  if (!HaveXvfb()) GTEST_FAIL() << "no xvfb-run";
  ScratchDir dir;
  const struct {
    const char* screen;
    int width, height;
  } cases[] = {{"2160x3840x24 -dpi 192", 1440, 2560}, {"2160x3840x24 -dpi 96", 720, 1280}};
  for (const auto& c : cases) {
    const std::string shot = (dir.path() / "shot.png").string();
    const ShellRun run = Shell(std::string(kQuietEnv) + "xvfb-run -a -s \"-screen 0 " + c.screen +
                               "\" " + GF_BINARY + " --frames 2 --screenshot " + shot +
                               " --data-dir " + (dir.path() / "data").string() + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    const Image image = Image::Load(shot);
    EXPECT_EQ(image.width, c.width) << c.screen;
    EXPECT_EQ(image.height, c.height) << c.screen;
  }
}

TEST(DesktopWindow, DraggingAnywhereLowOnTheScreenAimsFromWhereTheDragBegan) {
  if (!InWindowChild()) return;
  JoystickScene game;
  std::string error;
  auto window = gf::desktop::Frontend::Open(game.engine.scene(), {}, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  game.Frame(*window);

  // Low on the screen, far from the joystick: the stick reads nothing until the finger moves.
  window->PointerDown({120, 900});
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 1);
  EXPECT_NEAR(game.input().joystick.x, 0, 1e-4);
  window->PointerMove({195, 900});  // half the stick's radius to the right
  game.Frame(*window);
  EXPECT_NEAR(game.input().joystick.x, 0.5f, 0.02f);
  window->PointerMove({45, 900});
  game.Frame(*window);
  EXPECT_NEAR(game.input().joystick.x, -0.5f, 0.02f);
  window->PointerMove({600, 900});  // past the stick's reach: full right
  game.Frame(*window);
  EXPECT_NEAR(game.input().joystick.x, 1.0f, 0.02f);
  window->PointerUp({600, 900});
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 0);

  // High on the screen a press aims nothing; nor does a low one while the joystick is hidden.
  window->PointerDown({120, 300});
  window->PointerMove({300, 300});
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 0);
  window->PointerUp({300, 300});
  game.joystick->SetActive(false);
  game.Frame(*window);
  window->PointerDown({120, 900});
  window->PointerMove({300, 900});
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 0);
  window->PointerUp({300, 900});

  // On the joystick itself the stick reads from its centre, as before.
  game.joystick->SetActive(true);
  game.Frame(*window);
  window->PointerDown({360 + 75, 1090});
  game.Frame(*window);
  EXPECT_NEAR(game.input().joystick.x, 0.5f, 0.02f);
  window->PointerUp({360 + 75, 1090});
}

// A control or joystick the look has faded out (the picture and the words clear, the object still
// shown) is not there for the player: a tap where it stands reaches what lies under it, and a drag
// low on the screen aims nothing, until the look brings it back.
TEST(DesktopWindow, FadedOutControlsTakeNoTapsAndAFadedJoystickNoDrags) {
  if (!InWindowChild()) return;
  JoystickScene game;
  gf::Scene& scene = game.engine.scene();
  int under = 0, over = 0;
  auto button = [&](const char* name, int* clicks) {
    gf::GameObject* o = scene.CreateObject(name);
    o->AddComponent<gf::UiRect>(glm::vec2(1, 1), glm::vec2(-80, -80), glm::vec2(90, 90));
    o->AddComponent<gf::UiImage>()->color = {0.2f, 0.4f, 0.9f, 1};
    o->AddComponent<gf::UiButton>()->AddListener([clicks] { ++*clicks; });
    return o;
  };
  button("Under", &under);
  gf::GameObject* faded = button("Over", &over);
  gf::GameObject* label = scene.CreateObject("OverLabel", faded);
  label->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(0), glm::vec2(90, 90));
  auto* words = label->AddComponent<gf::UiText>("II");
  auto* face = faded->GetComponent<gf::UiImage>();
  auto* pad = game.joystick->GetComponent<gf::UiImage>();
  std::string error;
  auto window = gf::desktop::Frontend::Open(scene, {}, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  ScratchDir dir;
  auto shot = [&] {
    EXPECT_TRUE(window->SaveScreenshot((dir.path() / "shot.png").string(), &error)) << error;
    return Image::Load(dir.path() / "shot.png");
  };
  auto dragLow = [&] {
    window->PointerDown({120, 900});
    window->PointerMove({300, 900});
    game.Frame(*window);
    const int touches = game.input().touchCount;
    window->PointerUp({300, 900});
    game.Frame(*window);
    return touches;
  };

  const struct {
    const char* look;
    float faceAlpha, wordsAlpha, padAlpha;
    int overClicks, underClicks, touches;
    bool knobDrawn;
  } cases[] = {
      {"all shown", 1, 1, 0.15f, 1, 0, 1, true},
      {"only the words shown", 0, 1, 0.15f, 1, 0, 1, true},
      {"faded out", 0, 0, 0, 0, 1, 0, false},
      {"shown again", 1, 1, 0.15f, 1, 0, 1, true},
  };
  for (const auto& c : cases) {
    face->color.a = c.faceAlpha;
    words->color.a = c.wordsAlpha;
    pad->color.a = c.padAlpha;
    under = over = 0;
    game.Frame(*window);
    window->Click({640, 80});
    EXPECT_EQ(over, c.overClicks) << c.look;
    EXPECT_EQ(under, c.underClicks) << c.look;
    EXPECT_EQ(dragLow(), c.touches) << c.look;
    EXPECT_EQ(shot().Mean(360, 1090, 15).g > 170, c.knobDrawn) << c.look;
  }
}

TEST(DesktopWindow, AimKeysTurnTheStickStepByStepAndCentreIt) {
  if (!InWindowChild()) return;
  using Key = gf::desktop::Frontend::AimKey;
  JoystickScene game;
  std::string error;
  auto window = gf::desktop::Frontend::Open(game.engine.scene(), {}, GameLook(), &error);
  ASSERT_TRUE(window) << error;
  game.Frame(*window);

  window->AimKeyEvent(Key::Right, true);
  game.Frame(*window);
  game.Frame(*window);
  ASSERT_EQ(game.input().touchCount, 1);
  const float early = game.input().joystick.x;
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, 0.5f) << "two frames of a key do not swing the aim to the side";
  for (int i = 0; i < 30; ++i) game.Frame(*window);
  EXPECT_GT(game.input().joystick.x, early);
  window->AimKeyEvent(Key::Right, false);
  const float left = game.input().joystick.x;
  for (int i = 0; i < 300 && game.input().touchCount > 0; ++i) game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 0) << "let go, the stick is released";

  window->AimKeyEvent(Key::Centre, true);
  game.Frame(*window);
  EXPECT_EQ(game.input().touchCount, 1);
  EXPECT_NEAR(game.input().joystick.x, 0, 1e-4) << "was " << left;
}

TEST(DesktopWindow, WithoutADisplayItSaysWhatToRunInstead) {
  ScratchDir dir;
  const ShellRun run = Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(GF_BINARY) +
                             " --data-dir '" + dir.path().string() + "' 2>&1");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("xvfb-run -a -s \"-screen 0 720x1280x24\" glimmerfort"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("--headless --bot"), std::string::npos) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "one line";
}

// A DISPLAY that names no running X server is no display either: the game must not go on
// without a window (SDL would fall back to drawing off screen) and report a scripted run done.
TEST(DesktopWindow, ADisplayNamingNoServerIsNoDisplay) {
  int free = 950;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free)) ||
         std::filesystem::exists("/tmp/.X" + std::to_string(free) + "-lock"))
    ++free;
  ScratchDir dir;
  const ShellRun run =
      Shell("cd '" + dir.path().string() +
            "' && env -u WAYLAND_DISPLAY DISPLAY=:" + std::to_string(free) + " " + kQuietEnv +
            GF_BINARY + " --frames 3 --screenshot shot.png --data-dir data 2>&1");
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  EXPECT_NE(run.out.find("xvfb-run"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
}

}  // namespace

namespace {

// The skin panel and the stand-in's advertisement in a real window: a milestone skin waits
// behind its orange watch button, the advertisement takes the whole screen, and once it has
// been watched to the end and closed the skin's blue select button shows.
TEST(DesktopWindow, ASkinIsUnlockedThroughTheAdvertisementScreen) {
  if (!HaveDisplay() && !HaveXvfb()) GTEST_FAIL() << "no display and no xvfb-run";
  ScratchDir dir;
  const std::string prefix = std::string("cd '") + dir.path().string() + "' && " + kQuietEnv +
                             (HaveDisplay() ? "" : kXvfb);
  const ShellRun run = Shell(prefix + GF_BINARY + " --script " + GF_SCRIPTS_DIR +
                             "/window_skins_ad.jsonl --data-dir data --record ad.rep 2>&1");
  ASSERT_EQ(run.status, 0) << run.out;
  // Played back, the advertisement opens on its screen again and is closed there as recorded.
  const ShellRun replay = Shell(prefix + GF_BINARY + " --replay ad.rep 2>&1");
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
