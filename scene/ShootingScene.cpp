#include "scene/ShootingScene.h"

#include <array>
#include <memory>
#include <string>

#include "look/MaterialProperties.h"
#include "platform/colliders.h"
#include "platform/render.h"
#include "presentation/AutoDespawn.h"
#include "shooting/BallBase.h"
#include "shooting/BallPoolManager.h"
#include "shooting/Layers.h"

namespace {

// What a skin changes: the look in flight (colour, drawn size, glow, trail), and the small edge a
// rarer skin gives. The size is the look's only: every ball keeps the same collider, so a skin
// never changes how balls rebound.
struct SkinLook {
  glm::vec4 colour;
  int bonusBallPower;
  int bonusHP;
  float size = 1;          // drawn diameter, times the collider's
  float glow = 0.8f;       // how brightly it shines
  float trailTime = 0.3f;  // seconds a point of its trail lives
  float trailWidth = 1;    // times the ball's radius
};

// Skins 1..14 are earned in play and grow stronger the later they come; 0 and 15..17 are the
// free skins and give nothing extra.
constexpr std::array<SkinLook, ShootingValues::kBallSkinCount> kSkins{{
    {{0.85f, 0.92f, 1.00f, 1}, 0, 0, 1.0f, 0.8f, 0.30f, 1.0f},   // 0 Default
    {{1.00f, 0.62f, 0.20f, 1}, 0, 2, 1.6f, 0.6f, 0.25f, 1.5f},   // 1 Big Boy
    {{0.92f, 0.20f, 0.22f, 1}, 1, 0, 1.15f, 1.4f, 0.45f, 1.1f},  // 2 Incredible
    {{0.30f, 0.85f, 0.30f, 1}, 1, 3, 1.4f, 0.9f, 0.30f, 1.4f},   // 3 Hulk
    {{0.30f, 0.90f, 0.95f, 1}, 0, 5, 0.7f, 1.2f, 0.40f, 0.6f},   // 4 Small Boy
    {{1.00f, 0.35f, 0.05f, 1}, 2, 0, 1.1f, 2.2f, 0.60f, 1.3f},   // 5 Lava
    {{1.00f, 0.55f, 0.80f, 1}, 1, 5, 0.5f, 1.0f, 0.20f, 0.5f},   // 6 Tiny
    {{1.00f, 0.95f, 0.25f, 1}, 2, 3, 1.0f, 2.6f, 0.15f, 0.7f},   // 7 Shock
    {{0.60f, 0.40f, 0.95f, 1}, 2, 5, 1.2f, 1.8f, 0.50f, 1.2f},   // 8
    {{0.20f, 0.45f, 1.00f, 1}, 3, 0, 0.9f, 2.0f, 0.70f, 0.8f},   // 9
    {{0.95f, 0.95f, 0.95f, 1}, 3, 3, 1.3f, 2.4f, 0.35f, 1.6f},   // 10
    {{0.55f, 1.00f, 0.60f, 1}, 3, 5, 0.8f, 1.6f, 0.80f, 0.7f},   // 11
    {{1.00f, 0.80f, 0.45f, 1}, 4, 0, 1.5f, 1.2f, 0.40f, 1.8f},   // 12
    {{0.70f, 0.20f, 0.55f, 1}, 4, 5, 1.25f, 2.8f, 0.55f, 1.0f},  // 13
    {{1.00f, 0.85f, 0.10f, 1}, 5, 5, 1.35f, 3.2f, 0.90f, 1.4f},  // 14
    {{0.45f, 0.45f, 0.50f, 1}, 0, 0, 1.0f, 0.2f, 0.10f, 0.6f},   // 15
    {{0.15f, 0.70f, 0.65f, 1}, 0, 0, 0.85f, 1.0f, 0.50f, 0.9f},  // 16
    {{0.85f, 0.45f, 0.35f, 1}, 0, 0, 1.2f, 0.5f, 0.35f, 1.2f},   // 17
}};

constexpr glm::vec4 kHeadShotTint{1.0f, 0.25f, 0.15f, 1};
constexpr glm::vec4 kDiagonalColour{0.55f, 0.95f, 1.0f, 1};
constexpr glm::vec4 kFragmentColour{1.0f, 0.75f, 0.3f, 1};
constexpr glm::vec4 kBurstColour{1.0f, 0.9f, 0.6f, 1};

const SkinLook& Skin(int skinIndex) {
  return kSkins[skinIndex >= 0 && skinIndex < ShootingValues::kBallSkinCount ? skinIndex : 0];
}

gf::Template BurstEffectTemplate() {
  return {"BallBurst", [](gf::GameObject& o) {
            auto* burst = o.AddComponent<gf::ParticleEffect>();
            burst->count = 12;
            burst->color = kBurstColour;
            burst->speed = 2.5f;
            burst->lifetime = 0.4f;
            burst->size = 0.08f;
            // A short burst: back in the pool soon after its sparks are gone.
            o.AddComponent<DestroySelf>();
          }};
}

}  // namespace

gf::Template MakeBallTemplate(const BallTemplateSettings& settings) {
  return {settings.name, [settings](gf::GameObject& o) {
            o.tag = settings.tag;
            o.layer = Layers::NameToLayer("Ball");
            o.AddComponent<gf::SphereCollider>()->radius = ShootingValues::kBallRadius;
            o.AddComponent<gf::Rigidbody>()->useGravity = false;
            // The look is a child, so the ball's own scale stays 1 and its collider reads true.
            gf::GameObject* look = o.scene().CreateObject(settings.name + "Look", &o);
            look->SetLocalScale(glm::vec3(2 * ShootingValues::kBallRadius * settings.size));
            auto material = std::make_shared<gf::Material>(settings.name, settings.colour);
            material->SetFloat(MaterialProperties::kGlow, settings.glow);
            look->AddComponent<gf::MeshRenderer>(gf::MeshKind::Sphere, material);
            auto* trail = o.AddComponent<gf::TrailRenderer>();
            trail->color = settings.colour;
            trail->time = settings.trailTime;
            trail->width = ShootingValues::kBallRadius * settings.trailWidth * settings.size;
            auto* ball = o.AddComponent<BallBase>();
            ball->direction = settings.direction;
            ball->bonusHP = settings.bonusHP;
            ball->bonusBallPower = settings.bonusBallPower;
            ball->ps = BurstEffectTemplate();
            ball->audioClipBarrier = "barrier_break";
            ball->audioClipHeadShot = "head_shot";
          }};
}

glm::vec4 BallSkinColour(int skinIndex) {
  return Skin(skinIndex).colour;
}

float BallSkinSize(int skinIndex) {
  return Skin(skinIndex).size;
}

gf::Template SkinBallTemplate(int skinIndex) {
  const SkinLook& skin = Skin(skinIndex);
  return MakeBallTemplate({"Ball" + std::to_string(skinIndex), std::string(BallTags::kBall), 0,
                           skin.bonusHP, skin.bonusBallPower, skin.colour, skin.size, skin.glow,
                           skin.trailTime, skin.trailWidth});
}

gf::Template SkinHeadShotBallTemplate(int skinIndex) {
  const SkinLook& skin = Skin(skinIndex);
  const glm::vec4 colour = glm::mix(skin.colour, kHeadShotTint, 0.5f);
  return MakeBallTemplate({"HeadShotBall" + std::to_string(skinIndex),
                           std::string(BallTags::kHeadShotBall), 0, skin.bonusHP,
                           skin.bonusBallPower, colour, skin.size, skin.glow, skin.trailTime,
                           skin.trailWidth});
}

gf::Template DiagonalBallTemplate(int direction) {
  return MakeBallTemplate({direction < 0 ? "DiagonalBallLeft" : "DiagonalBallRight",
                           std::string(BallTags::kDiagonalBall), direction, 0, 0, kDiagonalColour});
}

std::vector<gf::Template> FragmentBallTemplates() {
  std::vector<gf::Template> fragments;
  for (int direction = 2; direction <= 7; ++direction)
    fragments.push_back(
        MakeBallTemplate({"ParticleBall" + std::to_string(direction),
                          std::string(BallTags::kParticleBall), direction, 0, 0, kFragmentColour}));
  return fragments;
}

BallPoolManager& BuildShootingScene(gf::Scene& scene, gf::GameObject& ballContainer) {
  // Built inactive and switched on once set up, so the volley's own checks see its settings
  // even when the scene is already running.
  gf::GameObject* object = scene.CreateObject("BallPoolManager", nullptr, /*active=*/false);
  auto* volley = object->AddComponent<BallPoolManager>();
  for (int skin = 0; skin < ShootingValues::kBallSkinCount; ++skin) {
    volley->Ball.push_back(SkinBallTemplate(skin));
    volley->HeadShotBall.push_back(SkinHeadShotBallTemplate(skin));
  }
  volley->DiagonalBallLeft = DiagonalBallTemplate(-1);
  volley->DiagonalBallRight = DiagonalBallTemplate(1);
  volley->BallContainer = &ballContainer;
  object->SetActive(true);
  return *volley;
}
