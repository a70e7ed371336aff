// The presentation behaviours: effects that return themselves to the pool, the blinking boss
// label, the hint arrow, the flash, labels facing the camera, the frame-time readout, the props
// that spin and orbit, and the masked image.
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/pool.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "presentation/AutoDespawn.h"
#include "presentation/Blinking.h"
#include "presentation/BounceArrow.h"
#include "presentation/BounceEffect.h"
#include "presentation/FrameCheck.h"
#include "presentation/InvertedMask.h"
#include "presentation/RotateCube.h"
#include "presentation/ShowWith.h"
#include "presentation/TextControl.h"
#include "presentation/Transplantation.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void Frames(gf::Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
}

class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::Log::SetCapture(true);
    gf::Log::TakeCaptured();
    engine_.StartScene();
  }
  void TearDown() override { gf::Log::SetCapture(false); }
  gf::Scene& scene() { return engine_.scene(); }
  void Frames(int n) { ::Frames(engine_, n); }
  void SetTimeScale(float s) { scene().clock().timeScale = s; }

  gf::Engine engine_;
};

TEST(AutoDespawnTest, EffectGoesBackOneSecondAfterEachSpawnAndOnlyForThatSpawn) {
  gf::Engine engine;
  engine.StartScene();
  const gf::Template effect{"Burst", [](gf::GameObject& o) { o.AddComponent<AutoDespawn>(); }};
  gf::Pool& pool = engine.scene().pool();

  gf::PoolHandle first = pool.Spawn(effect, {0, 0, 0});
  Frames(engine, 59);
  EXPECT_TRUE(first);
  Frames(engine, 1);
  EXPECT_FALSE(first);

  // Despawned early by someone else and spawned again: the first life's call must not end the
  // second life early.
  gf::PoolHandle second = pool.Spawn(effect, {0, 0, 0});
  Frames(engine, 30);
  pool.Despawn(*second.get());
  gf::PoolHandle third = pool.Spawn(effect, {0, 0, 0});
  EXPECT_EQ(pool.CopiesOf("Burst"), 1);
  Frames(engine, 45);  // 1.25 s after the second spawn
  EXPECT_TRUE(third);
  Frames(engine, 15);  // 1 s after the third spawn
  EXPECT_FALSE(third);
}

TEST_F(PresentationTest, DestroySelfGoesBackHalfASecondAfterEachSpawn) {
  const gf::Template spark{"Spark", [](gf::GameObject& o) { o.AddComponent<DestroySelf>(); }};
  gf::PoolHandle first = scene().pool().Spawn(spark, {0, 0, 0});
  Frames(29);
  EXPECT_TRUE(first);
  Frames(1);
  EXPECT_FALSE(first);
  gf::PoolHandle again = scene().pool().Spawn(spark, {0, 0, 0});
  Frames(29);
  EXPECT_TRUE(again);
  Frames(1);
  EXPECT_FALSE(again);
}

TEST_F(PresentationTest, BlinkingShowsNothingThenBossAndStartsOverEachTimeItIsShown) {
  gf::GameObject* label = scene().CreateObject("BossLabel", nullptr, false);
  auto* text = label->AddComponent<gf::UiText>("BOSS!");
  label->AddComponent<Blinking>();
  label->SetActive(true);
  EXPECT_EQ(text->text, "");
  Frames(17);  // 0.283 s
  EXPECT_EQ(text->text, "");
  Frames(2);  // 0.317 s
  EXPECT_EQ(text->text, "BOSS");
  Frames(60);  // 1.317 s: dark again
  EXPECT_EQ(text->text, "");
  Frames(20);
  EXPECT_EQ(text->text, "BOSS");

  // Hidden while lit and shown again: from the dark start, not where it stopped.
  label->SetActive(false);
  label->SetActive(true);
  EXPECT_EQ(text->text, "");
  Frames(10);
  EXPECT_EQ(text->text, "");
  // Its waits are game time: a stopped game holds the blink.
  SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(text->text, "");
}

TEST_F(PresentationTest, BounceArrowBobsSixtyUnitsInRealTimeEvenWhilePaused) {
  for (float scale : {1.0f, 0.0f}) {
    SetTimeScale(scale);
    gf::GameObject* arrow = scene().CreateObject("Arrow");
    auto* rect =
        arrow->AddComponent<gf::UiRect>(glm::vec2(0.5f), glm::vec2(100, 200), glm::vec2(60, 60));
    arrow->AddComponent<BounceArrow>();
    Frames(1);   // starts, then takes its first step
    Frames(17);  // 0.3 s of real time
    EXPECT_NEAR(rect->offset.y, 140, 1.0f) << "time scale " << scale;
    EXPECT_FLOAT_EQ(rect->offset.x, 100);
    Frames(3);  // turned at the bottom, never below it
    EXPECT_GE(rect->offset.y, 140 - 1e-3f);
    EXPECT_LT(rect->offset.y, 140 + 12);
    Frames(16);  // 0.6 s
    EXPECT_NEAR(rect->offset.y, 200, 4.0f) << "time scale " << scale;
    Frames(3);
    EXPECT_LE(rect->offset.y, 200 + 1e-3f) << "never above its rest place";
  }
}

TEST_F(PresentationTest, BounceEffectFlashesTheMaterialForATenthOfASecond) {
  gf::GameObject* o = scene().CreateObject("Turret");
  auto* mesh = o->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube);
  auto* effect = o->AddComponent<BounceEffect>();
  effect->meshRenderer = mesh;
  effect->TriggerEffect();
  EXPECT_FLOAT_EQ(mesh->material->GetFloat("Vector1_712F1EB"), 1);
  bool logged = false;
  for (const gf::LogLine& l : gf::Log::TakeCaptured()) logged |= l.text == "바운스 이펙트 시작";
  EXPECT_TRUE(logged);
  Frames(5);
  EXPECT_FLOAT_EQ(mesh->material->GetFloat("Vector1_712F1EB"), 1);
  Frames(2);
  EXPECT_FLOAT_EQ(mesh->material->GetFloat("Vector1_712F1EB"), 0);
}

TEST_F(PresentationTest, TextControlTurnsALabelLikeTheCameraFromAnyView) {
  gf::GameObject* camera = scene().CreateObject("Main Camera");
  camera->tag = "MainCamera";
  gf::GameObject* cube = scene().CreateObject("Cube");
  cube->SetEulerAngles({0, 37, 0});  // the label's parent turned some other way
  gf::GameObject* label = scene().CreateObject("Label", cube);
  label->SetLocalPosition({0, 0.5f, 0});
  label->AddComponent<TextControl>();
  const glm::vec3 views[] = {{8, 180, 0}, {60, 180, 0}, {80, 180, 0}, {55, 210, 0}, {-12, 150, 5}};
  for (const glm::vec3& euler : views) {
    camera->SetEulerAngles(euler);
    Frames(1);
    EXPECT_LT(glm::length(label->forward() - camera->forward()), 1e-4f)
        << euler.x << "," << euler.y;
    EXPECT_LT(glm::length(label->up() - camera->up()), 1e-4f) << euler.x << "," << euler.y;
    EXPECT_LT(glm::length(label->position() - glm::vec3(0, 0.5f, 0)), 1e-5f) << "turns in place";
  }
}

TEST_F(PresentationTest, FrameCheckSettlesOnTheFrameTimeAndHoldsWhileStopped) {
  gf::GameObject* o = scene().CreateObject("FrameCheck");
  auto* check = o->AddComponent<FrameCheck>();
  EXPECT_EQ(check->Readout(), "0.0 ms (0 fps)") << "no infinite rate before the first frame";
  Frames(120);
  EXPECT_EQ(check->Readout(), "16.7 ms (60 fps)");
  const auto* label = o->GetComponent<gf::ImmediateLabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "16.7 ms (60 fps)");
  EXPECT_EQ(label->screenPercent, 2);

  // Slower frames pull it over; a stopped game freezes it.
  for (int i = 0; i < 5; ++i) engine_.RunFrame(1.0 / 30);
  const float moving = check->deltaTime;
  EXPECT_GT(moving, 1.0f / 60);
  EXPECT_LT(moving, 1.0f / 30);
  SetTimeScale(0);
  Frames(30);
  EXPECT_FLOAT_EQ(check->deltaTime, moving);
}

class TransplantationTest : public PresentationTest {
 protected:
  // A planet at the origin and a prop at x = `x`, z = 0, in a band of +-(10 - startX).
  Transplantation& Prop(float x, float startX) {
    if (!planet_) planet_ = scene().CreateObject("Planet");
    gf::GameObject* o = scene().CreateObject("Satellite");
    o->SetPosition({startX, 2, 0});
    auto* t = o->AddComponent<Transplantation>();
    t->Planet = planet_;
    t->speed = 90;
    t->controlCriteria = 10;
    t->activateTimeTerm = 0.5f;
    Frames(1);  // starts: the band is set from where it stands
    o->SetPosition({x, 2, 0});
    return *t;
  }
  gf::GameObject* planet_ = nullptr;
};

TEST_F(TransplantationTest, OrbitsInsideTheBandAndComesBackFromTheOtherSide) {
  Transplantation& t = Prop(-3, 4);  // band: |x| < 6
  EXPECT_FLOAT_EQ(t.movingCriteria, 6);
  gf::GameObject& o = t.gameObject();
  Frames(30);  // half a second at 90 degrees a second: 45 degrees about the planet
  EXPECT_NEAR(glm::length(o.position() - glm::vec3(0, 2, 0)), 3, 1e-3f) << "stays on its orbit";
  EXPECT_NEAR(o.position().y, 2, 1e-5f);
  EXPECT_NEAR(gf::Angle(glm::vec3(-3, 0, 0), o.position() - glm::vec3(0, 2, 0)), 45, 1.5f);

  // Near the band's edge it is put back in on the far side after the set time.
  o.SetPosition({5, 2, 1});
  Frames(1);
  EXPECT_TRUE(t.isReloaded);
  Frames(28);
  EXPECT_GT(o.position().x, 0) << "not yet";
  Frames(2);
  EXPECT_FALSE(t.isReloaded);
  EXPECT_FLOAT_EQ(o.position().x, -3);
}

TEST_F(TransplantationTest, OutsideTheBandItStandsStill) {
  Transplantation& t = Prop(-7, 4);  // left of -6
  Frames(60);
  EXPECT_FLOAT_EQ(t.gameObject().position().x, -7);
  EXPECT_FLOAT_EQ(t.gameObject().position().z, 0);
  EXPECT_FALSE(t.isReloaded);
}

TEST_F(PresentationTest, RotateCubesSpinAboutTheirAxisAndReplaceAnyOtherTurn) {
  gf::GameObject* a = scene().CreateObject("SpinZ");
  gf::GameObject* b = scene().CreateObject("SpinY");
  a->SetEulerAngles({30, 40, 0});
  b->SetEulerAngles({30, 0, 50});
  a->AddComponent<RotateCube>()->rotateSpeed = 90;
  b->AddComponent<RotateCubeY>()->rotateSpeed = -45;
  Frames(60);
  auto same = [](glm::quat p, glm::quat q) { return std::abs(glm::dot(p, q)) > 0.9999f; };
  EXPECT_TRUE(same(a->rotation(), gf::FromEuler({0, 0, 90})));
  EXPECT_TRUE(same(b->rotation(), gf::FromEuler({0, -45, 0})));
  Frames(180);  // a long spin keeps going the same way
  EXPECT_TRUE(same(a->rotation(), gf::FromEuler({0, 0, 360})));
  EXPECT_TRUE(same(b->rotation(), gf::FromEuler({0, -180, 0})));
}

TEST_F(PresentationTest, InvertedMaskAlwaysDrawsWhereTheStencilDiffers) {
  gf::GameObject* o = scene().CreateObject("Spotlight");
  auto* image = o->AddComponent<InvertedMask>();
  gf::Material* material = image->materialForRendering();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetInt("_StencilComp"), gf::kStencilNotEqual);
  material->SetInt("_StencilComp", gf::kStencilEqual);
  EXPECT_EQ(image->materialForRendering()->GetInt("_StencilComp"), gf::kStencilNotEqual);
  gf::UiImage plain;
  EXPECT_EQ(plain.materialForRendering(), nullptr);
}

TEST_F(PresentationTest, ShowWithFollowsItsLeader) {
  gf::GameObject* holder = scene().CreateObject("Holder");
  gf::GameObject* leader = scene().CreateObject("Tip", nullptr, false);
  gf::GameObject* target = scene().CreateObject("Spotlight", holder);
  auto* follow = holder->AddComponent<ShowWith>();
  follow->target = target;
  follow->leader = leader;
  Frames(1);
  EXPECT_FALSE(target->activeSelf());
  leader->SetActive(true);
  Frames(1);
  EXPECT_TRUE(target->activeSelf());
}

}  // namespace
