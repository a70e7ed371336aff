// What the front end reads off the scene to draw it: a small scene of the kinds of objects the
// game shows, gathered into a frame without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "look/GameLook.h"
#include "look/MaterialProperties.h"
#include "platform/desktop/LookTypes.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace {

// Builds small scenes in a real engine, gathers them into a FrameView and checks the solids,
// texts, ribbons and sprites that come out, so what would be drawn is tested without a window. A
// test places objects with the helpers, then calls Frame(), which steps the engine and refills the
// view; a change to the scene shows in the view only after the next Frame(). The look lives as
// long as the fixture because trails, particles and the colours of dead cubes carry over from one
// frame to the next. Several tests therefore run a frame before the event they examine.
class LookScene : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::GameObject* camera = scene().CreateObject("Main Camera");
    camera->SetPosition({0, 20, 6});
    // Pitched 60 degrees down and turned to face -z, the view axis drops 19 units to y = 1 over 19
    // / tan 60 = 11 units of z, so it meets the field near z = -5, where many of the cubes below
    // stand.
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
    // Each cube gets a material of its own, so a test can recolour one without touching the
    // others.
    mesh->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube, std::make_shared<gf::Material>("m"));
    gf::GameObject* label = scene().CreateObject("Label", root);
    // The mesh is 0.9 high and centred on the root, so its top face is at 0.45; 0.46 lifts the
    // label just clear of it.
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
      // With a length of 23 the walls run from z = -21 to z = 2, past the red line at z = 1.
      wall->SetPosition({side * 3.8f, 1, -9.5f});
      wall->SetLocalScale({0.2f, 1, 23});
      wall->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube);
    }
    // This object has no renderer: the glowing bar found at z = 1 in the red line test is made by
    // the look.
    scene().CreateObject("Wall")->SetPosition({0, 1, 1});
  }
  void Frame() {
    // The engine steps first so that the gather reads the scene as this frame left it; both get
    // the same time step, which keeps particle ages in line with the game's clock.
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
  // Divides by w to get screen coordinates from -1 to 1, which holds only for points in front of
  // the camera.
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
  // Channels are cut to whole hundredths so that colours can be compared as integers; 0.251 and
  // 0.254 both become 25 and count as one colour. Only the Block style is taken, since decorations
  // may be built from cubes too.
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
  // The property says how much of the cube is there and params.y how much is missing: 0.25 gives 1
  // - 0.25 = 0.75. The hit flash passes through unchanged in params.x.
  renderer->OwnMaterial().SetFloat(MaterialProperties::kDissolve, 0.25f);
  renderer->OwnMaterial().SetFloat(MaterialProperties::kHitFlash, 1);
  Frame();
  EXPECT_FLOAT_EQ(view.opaque[0].front().params.y, 0.75f);
  EXPECT_FLOAT_EQ(view.opaque[0].front().params.x, 1);
}

TEST_F(LookScene, TrailsFollowBallsAndClearWhenTheGameSaysSo) {
  gf::GameObject* ball = Ball({0, 1, 0});
  // A trail is sampled once per gather, so each move needs its own frame; the ball ends at z =
  // -2.1.
  for (int i = 0; i < 8; ++i) {
    ball->SetPosition({0, 1, -0.3f * static_cast<float>(i)});
    Frame();
  }
  EXPECT_FALSE(view.ribbons.empty());
  EXPECT_EQ(view.sprites.size(), 1u) << "the ball's glow";
  // Cleared before the jump, or the ribbon would stretch from the old place to the new one.
  ball->GetComponent<gf::TrailRenderer>()->Clear();
  ball->SetPosition({2, 1, -1});
  Frame();
  EXPECT_TRUE(view.ribbons.empty()) << "a cleared trail starts again from the new place";
  ball->SetActive(false);
  Frame();
  // The ribbons were already empty, so only the count shows that the look let go of the trail.
  EXPECT_EQ(look.trailCount(), 0u) << "a hidden ball's trail is dropped";
}

TEST_F(LookScene, AimLinesAreDrawnOnlyOverTheFloorButKeepTheirPoints) {
  Field();
  // A rebound from the right wall that would run back past the turret and out of the field.
  gf::GameObject* aim = scene().CreateObject("Line2");
  auto* line = aim->AddComponent<gf::LineRenderer>();
  // Crosses z = 1 halfway, at x = -0.35: 7 of its 14 units of z are over the floor.
  line->positions = {{-3.7f, 1, -6}, {3.0f, 1, 8}};
  line->color = {1, 0, 0, 1};
  // A line of anything else is drawn whole.
  gf::GameObject* other = scene().CreateObject("Laser");
  auto* laser = other->AddComponent<gf::LineRenderer>();
  laser->positions = {{0, 1, -2}, {0, 1, 6}};
  laser->color = {0, 1, 0, 1};
  Frame();
  // Starts far below any z used here, so a line that drew nothing fails the lower bounds.
  float aimNearest = -100, otherNearest = -100;
  for (const gf::desktop::RibbonVertex& v : view.ribbons) {
    // Both lines share one vertex buffer; colour tells their vertices apart.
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
  // One second outlasts the few frames of 1/60 s run below, so no particle expires and the counts
  // stay exact.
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
  // Unlike hiding the object, Stop() takes its particles away by the next frame, and leaves those
  // of the other effect alone.
  spark->Stop();
  Frame();
  EXPECT_EQ(look.particleCount(), static_cast<size_t>(effect->count));
}

TEST_F(LookScene, TheRedLineGlowsHarderWhileACubeIsWithinARowOfIt) {
  Field();
  // The line is the thin bar lying across the field at the wall.
  auto lineGlow = [&] {
    // Column 3 of the model matrix is the position and the length of column 1 the height, which
    // picks out the flat bar; -1 means none was found and fails the check on calm.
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
  // The front face is at -0.4 + 0.45 = 0.05, which is 0.95 short of the line; at z = -6 it was
  // 6.55 away.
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
  // The look must see the red cube alive once, or it would have no colour to hand to the burst.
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
    // Compares channels with each other rather than with a fixed red, so a dimmed particle still
    // counts: (0.5, 0, 0) passes, while white fails as 1 is not above 2.05.
    if (p.color.r > 2 * p.color.g + 0.05f) ++red;
    if (std::fabs(p.color.r - p.color.g) < 0.02f && p.color.g > 0.05f) ++white;
  }
  EXPECT_GT(red, 0) << "the cube's own colour";
  EXPECT_GT(white, 0) << "no cube there: the burst keeps its white";
}

}  // namespace
