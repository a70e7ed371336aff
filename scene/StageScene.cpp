#include "scene/StageScene.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "look/MaterialProperties.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "presentation/TextControl.h"
#include "scene/BurstEffects.h"
#include "stage/Barrier.h"
#include "stage/BossHealthBar.h"
#include "stage/CubeBase.h"
#include "stage/CubeProducer.h"
#include "stage/LevelDesign.h"
#include "stage/TimeStopAndBombCubes.h"

namespace {

using gf::GameObject;

// ---- Looks ----

// Each stage series has its own palette, so the player sees the stage change every ten waves.
constexpr std::array<std::array<glm::vec4, StageValues::kCubeTemplatesPerSeries>,
                     LevelDesign::kStageSeriesCount>
    kSeriesColours{{
        {{{0.30f, 0.75f, 1.00f, 1}, {0.20f, 0.55f, 0.95f, 1}, {0.45f, 0.85f, 0.95f, 1}}},
        {{{0.40f, 0.90f, 0.45f, 1}, {0.25f, 0.70f, 0.35f, 1}, {0.60f, 0.95f, 0.50f, 1}}},
        {{{1.00f, 0.80f, 0.25f, 1}, {0.95f, 0.65f, 0.15f, 1}, {1.00f, 0.90f, 0.45f, 1}}},
        {{{1.00f, 0.50f, 0.30f, 1}, {0.90f, 0.35f, 0.20f, 1}, {1.00f, 0.65f, 0.45f, 1}}},
        {{{0.95f, 0.35f, 0.55f, 1}, {0.80f, 0.20f, 0.45f, 1}, {1.00f, 0.55f, 0.70f, 1}}},
        {{{0.70f, 0.45f, 1.00f, 1}, {0.55f, 0.30f, 0.90f, 1}, {0.80f, 0.60f, 1.00f, 1}}},
        {{{0.30f, 0.90f, 0.85f, 1}, {0.15f, 0.70f, 0.70f, 1}, {0.50f, 1.00f, 0.90f, 1}}},
        {{{0.85f, 0.85f, 0.90f, 1}, {0.65f, 0.65f, 0.75f, 1}, {1.00f, 1.00f, 1.00f, 1}}},
        {{{1.00f, 0.30f, 0.30f, 1}, {0.80f, 0.15f, 0.20f, 1}, {1.00f, 0.45f, 0.35f, 1}}},
        {{{0.95f, 0.75f, 0.95f, 1}, {1.00f, 0.85f, 0.40f, 1}, {0.55f, 0.95f, 1.00f, 1}}},
    }};
constexpr std::array<glm::vec4, 4> kKingMobColours{{{0.55f, 0.10f, 0.75f, 1},
                                                    {0.80f, 0.10f, 0.25f, 1},
                                                    {0.10f, 0.30f, 0.80f, 1},
                                                    {0.15f, 0.15f, 0.20f, 1}}};
constexpr glm::vec4 kTimeStopColour{0.35f, 0.95f, 1.00f, 1};
constexpr glm::vec4 kBombColour{1.00f, 0.25f, 0.10f, 1};
constexpr glm::vec4 kWallColour{0.12f, 0.14f, 0.28f, 1};
constexpr glm::vec4 kFrameColour{0.45f, 0.80f, 1.00f, 1};
constexpr glm::vec4 kBarrierColour{0.90f, 0.90f, 1.00f, 0.6f};
constexpr glm::vec4 kLabelColour{1, 1, 1, 1};
constexpr glm::vec4 kBossBarBackColour{0.06f, 0.06f, 0.12f, 1};

constexpr int kCubeLabelPoints = 72;
constexpr int kKingMobLabelPoints = 110;

// Sound clips, by name.
constexpr const char* kHitClip = "cube_hit";
constexpr const char* kExplosionClip = "cube_explosion";
constexpr const char* kProtectorClip = "cube_protector_hit";
constexpr const char* kBossHitClip = "boss_hit";
constexpr const char* kBossExplosionClip = "boss_explosion";
constexpr const char* kTimeStopClip = "timestop_explosion";
constexpr const char* kBombClip = "bomb_explosion";

// ---- Effects ----

struct CubeEffects {
  gf::Template ps = BurstEffect({"CubeExplosion", glm::vec4(1), 24, 3, 0.15f});
  gf::Template ps_gameover =
      BurstEffect({"CubeGameOverExplosion", {1, 0.3f, 0.2f, 1}, 60, 5, 0.2f});
  // A boss shatters into pieces.
  gf::Template ps_bomb =
      ShatterEffect({"KingMobExplosion", {1, 0.8f, 0.3f, 1}, 150, 7, 0.25f}, /*flashField=*/false);
};

// A bomb cube shatters and lights up the whole field; a time-stop cube bursts in icy sparks.
struct SpecialCubeEffects {
  gf::Template ps_bomb =
      ShatterEffect({"BombCubeBurst", {1, 0.45f, 0.15f, 1}, 200, 8, 0.3f}, /*flashField=*/true);
  gf::Template ps_timeStop =
      BurstEffect({"TimeStopCubeBurst", {0.45f, 0.95f, 1, 1}, 160, 6, 0.25f});
};

// ---- Cube templates ----

struct CubeLook {
  std::string name;  // the template's and pool's name: unique in the game
  std::string tag;
  glm::vec4 colour;
  float size;
  int labelPoints;
};

// A cube: one solid box collider on the root, so balls rebound off it while the wall trigger,
// the frame and the weapons' trigger volumes still see it; the mesh and label are children, so
// the root's scale stays 1.
void BuildCubeBody(GameObject& o, const CubeLook& look, std::shared_ptr<gf::Material> material) {
  o.tag = look.tag;
  o.AddComponent<gf::BoxCollider>()->size = glm::vec3(look.size);
  o.AddComponent<gf::AudioSource>("efx");
  GameObject* mesh = o.scene().CreateObject(look.name + "Mesh", &o);
  mesh->SetLocalScale(glm::vec3(look.size));
  mesh->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube, std::move(material));
  GameObject* label = o.scene().CreateObject(look.name + "Label", &o);
  label->SetLocalPosition({0, look.size * 0.5f + 0.01f, 0});  // on the top face
  auto* text = label->AddComponent<gf::TextMesh>();
  label->AddComponent<TextControl>();
  text->size = CubeBase::LabelHeight(look.labelPoints);
  text->color = kLabelColour;
}

// Over the boss's back edge, clear of its number: a dark back and the fill in front of it.
void BuildBossBar(GameObject& boss, float size) {
  constexpr float kHeight = 0.2f, kDepth = 0.12f, kRim = 0.06f, kLift = 0.75f;
  const float width = size * 0.9f;
  auto* health = boss.AddComponent<BossHealthBar>();
  health->bar = boss.scene().CreateObject("BossBar", &boss);
  health->bar->SetLocalPosition({0, size * 0.5f + kLift, -size * 0.5f});
  GameObject* back = boss.scene().CreateObject("BossBarBack", health->bar);
  back->tag = "BossBarBack";
  back->SetLocalScale({width + kRim, kHeight + kRim, kDepth});
  back->AddComponent<gf::MeshRenderer>(
      gf::MeshKind::Cube, std::make_shared<gf::Material>("BossBarBack", kBossBarBackColour));
  health->fill = boss.scene().CreateObject("BossBarFill", health->bar);
  health->fill->tag = "BossBar";
  health->width = width;
  health->fillSize = {width, kHeight, kDepth + kRim};
  health->fill->SetLocalScale(health->fillSize);
  health->fill->AddComponent<gf::MeshRenderer>(
      gf::MeshKind::Cube, std::make_shared<gf::Material>("BossBarFill", glm::vec4(1)));
}

gf::Template CubeTemplate(const CubeLook& look, const CubeEffects& effects) {
  auto material = std::make_shared<gf::Material>(look.name, look.colour);
  material->SetFloat(MaterialProperties::kHitFlash, 0);
  material->SetFloat(MaterialProperties::kDissolve, 1);
  return {look.name, [look, effects, material](GameObject& o) {
            BuildCubeBody(o, look, material);
            auto* cube = o.AddComponent<CubeBase>();
            cube->ps = effects.ps;
            cube->ps_gameover = effects.ps_gameover;
            cube->ps_bomb = effects.ps_bomb;
            const bool boss = look.tag == "KingMobCube";
            cube->audioClip = boss ? kBossHitClip : kHitClip;
            cube->audioClipExplosion = boss ? kBossExplosionClip : kExplosionClip;
            cube->audioClipProtector = kProtectorClip;
            if (boss) BuildBossBar(o, look.size);
          }};
}

gf::Template SpecialCubeTemplate(const CubeLook& look, const SpecialCubeEffects& effects) {
  auto material = std::make_shared<gf::Material>(look.name, look.colour);
  material->SetFloat(MaterialProperties::kHitFlash, 0);
  return {look.name, [look, effects, material](GameObject& o) {
            BuildCubeBody(o, look, material);
            auto* cube = o.AddComponent<SpecialCubeBase>();
            cube->ps_bomb = effects.ps_bomb;
            cube->ps_timeStop = effects.ps_timeStop;
            cube->audioClip = kHitClip;
            cube->audioClipExplosion = look.tag == "TimeStopCube" ? kTimeStopClip : kBombClip;
            cube->audioClipProtector = kProtectorClip;
          }};
}

std::vector<seriesOfCubes> StageCubes(const CubeEffects& effects) {
  std::vector<seriesOfCubes> stages;
  for (int s = 0; s < LevelDesign::kStageSeriesCount; ++s) {
    seriesOfCubes series;
    for (int v = 0; v < StageValues::kCubeTemplatesPerSeries; ++v) {
      const std::string name = "Cube" + std::to_string(s) + "_" + std::to_string(v);
      series.stageCubeSeries.push_back(CubeTemplate(
          {name, "Cube", kSeriesColours[s][v], StageValues::kCubeSize, kCubeLabelPoints}, effects));
    }
    stages.push_back(std::move(series));
  }
  return stages;
}

std::vector<gf::Template> KingMobCubes(const CubeEffects& effects) {
  std::vector<gf::Template> bosses;
  for (int i = 0; i < StageValues::kKingMobTemplateCount; ++i) {
    const int wave = (i + 1) * LevelDesign::kKingMobWaveDivisor;
    bosses.push_back(CubeTemplate({"KingMobCube" + std::to_string(wave), "KingMobCube",
                                   kKingMobColours[i % kKingMobColours.size()],
                                   StageValues::kKingMobCubeSize, kKingMobLabelPoints},
                                  effects));
  }
  return bosses;
}

// ---- Field objects ----

GameObject* SolidBox(gf::Scene& scene, const std::string& name, glm::vec3 centre, glm::vec3 size,
                     glm::vec4 colour, GameObject* parent = nullptr) {
  GameObject* o = scene.CreateObject(name, parent, /*active=*/false);
  o->isStatic = true;
  o->SetPosition(centre);
  o->AddComponent<gf::BoxCollider>()->size = size;
  GameObject* look = scene.CreateObject(name + "Look", o);
  look->SetLocalScale(size);
  look->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube,
                                       std::make_shared<gf::Material>(name, colour));
  o->SetActive(true);
  return o;
}

// Colliders are built on inactive objects: the physics world takes a collider's settings when
// its object becomes active, so the object is switched on only once they are final.
GameObject* TriggerBox(gf::Scene& scene, const std::string& name, const std::string& tag,
                       glm::vec3 centre, glm::vec3 size, GameObject* parent = nullptr,
                       bool active = true, bool isStatic = true) {
  GameObject* o = scene.CreateObject(name, parent, /*active=*/false);
  o->isStatic = isStatic;
  o->tag = tag;
  o->SetPosition(centre);
  auto* box = o->AddComponent<gf::BoxCollider>();
  box->size = size;
  box->isTrigger = true;
  o->SetActive(active);
  return o;
}

void BuildWalls(gf::Scene& scene) {
  using namespace StageValues;
  const float y = SceneValues::kShotHeight;
  const float length = kFieldNearZ - (kFarWallZ - kWallThickness * 0.5f);
  const float midZ = (kFieldNearZ + kFarWallZ - kWallThickness * 0.5f) * 0.5f;
  const float outerX = SceneValues::kSideWallX + kWallThickness * 0.5f;
  SolidBox(scene, "SideWallLeft", {-SceneValues::kSideWallX, y, midZ},
           {kWallThickness, kFieldHeight, length}, kWallColour);
  SolidBox(scene, "SideWallRight", {SceneValues::kSideWallX, y, midZ},
           {kWallThickness, kFieldHeight, length}, kWallColour);
  SolidBox(scene, "FarWall", {0, y, kFarWallZ}, {2 * outerX, kFieldHeight, kWallThickness},
           kWallColour);
}

// The trigger across the field just behind the turret: a cube here ends the game, a ball here
// leaves play.
GameObject* BuildWallTrigger(gf::Scene& scene) {
  const float inner = SceneValues::kSideWallX - StageValues::kWallThickness * 0.5f;
  return TriggerBox(scene, "Wall", "Wall",
                    {0, SceneValues::kShotHeight, SceneValues::kWallTriggerZ},
                    {2 * inner, StageValues::kFieldHeight, StageValues::kWallTriggerDepth});
}

// One of the four bars that ring the field: the sides, the far end and the near end.
struct FieldBar {
  const char* side;
  glm::vec3 centre;
  glm::vec3 size;
};

// The bars `outside` beyond the walls' outer faces (the near one beyond the field's near end).
std::array<FieldBar, 4> BarsAroundTheField(float outside) {
  using namespace StageValues;
  const float y = SceneValues::kShotHeight;
  const float x = SceneValues::kSideWallX + kWallThickness * 0.5f + outside;
  const float farZ = kFarWallZ - kWallThickness * 0.5f - outside;
  const float nearZ = kFieldNearZ + outside;
  const float length = nearZ - farZ;
  const float midZ = (nearZ + farZ) * 0.5f;
  return {{
      {"Left", {-x, y, midZ}, {kFrameBarWidth, kFieldHeight, length}},
      {"Right", {x, y, midZ}, {kFrameBarWidth, kFieldHeight, length}},
      {"Far", {0, y, farZ}, {2 * x, kFieldHeight, kFrameBarWidth}},
      {"Near", {0, y, nearZ}, {2 * x, kFieldHeight, kFrameBarWidth}},
  }};
}

// The frame outlines the field just outside its walls. Its bars are triggers: a cube that leaves
// the field, whatever pushed it there, is destroyed outright instead of drifting on unseen.
GameObject* BuildFrame(gf::Scene& scene) {
  using namespace StageValues;
  GameObject* frame = scene.FindAny("Frame");
  if (!frame) frame = scene.CreateObject("Frame", nullptr, /*active=*/false);
  frame->tag = "Frame";
  auto material = std::make_shared<gf::Material>("Frame", kFrameColour);
  for (const FieldBar& bar : BarsAroundTheField(kFrameInset)) {
    const std::string name = std::string("Frame") + bar.side;
    GameObject* o = TriggerBox(scene, name, "Frame", bar.centre, bar.size, frame);
    // The near bar lies under the controls, below the red line that marks that end: drawn, it
    // would cut across the joystick.
    if (std::string_view(bar.side) == "Near") continue;
    GameObject* look = scene.CreateObject(name + "Look", o);
    look->SetLocalScale({bar.size.x, kFrameBarWidth, bar.size.z});
    look->SetLocalPosition({0, -bar.centre.y, 0});  // on the floor of the field
    look->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube, material);
  }
  return frame;
}

// Bars a little outside the frame, always there: a ball that got out of the field (a fragment
// released inside a wall by a cube that was pushed into it) leaves play here instead of flying
// on for ever, out of sight and out of its pool. Nothing else reacts to them.
GameObject* BuildBallBounds(gf::Scene& scene) {
  using namespace StageValues;
  GameObject* bounds = scene.CreateObject("BallBounds");
  for (const FieldBar& bar : BarsAroundTheField(kFrameInset + kBoundsInset))
    TriggerBox(scene, std::string("BallBounds") + bar.side, "BallBounds", bar.centre, bar.size,
               bounds);
  return bounds;
}

// A barrier is a trigger (balls see it and burst, cubes pass); its look is a child so the scale
// the barrier gives itself when it first comes in stretches the collider, not a 10-high slab.
GameObject* BuildBarrier(gf::Scene& scene, const std::string& name) {
  GameObject* o = TriggerBox(scene, name, "Barrier", StageValues::kBarrierRest, {1, 1, 0.3f},
                             nullptr, /*active=*/false, /*isStatic=*/false);
  o->SetLocalScale({2, 10, 1});
  GameObject* look = scene.CreateObject(name + "Look", o);
  look->SetLocalScale({1, 0.1f, 0.3f});
  look->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube,
                                       std::make_shared<gf::Material>(name, kBarrierColour));
  o->AddComponent<Barrier>();
  return o;
}

GameObject* FindOrCreate(gf::Scene& scene, const std::string& name) {
  if (GameObject* found = scene.FindAny(name)) return found;
  return scene.CreateObject(name);
}

GameObject* CubeContainer(gf::Scene& scene) {
  GameObject* found = nullptr;
  scene.ForEachObject([&](GameObject& o) {
    if (!found && o.tag == "CubeContainer" && !o.destroyed()) found = &o;
  });
  if (!found) found = scene.CreateObject("CubeContainer");
  found->tag = "CubeContainer";
  return found;
}

}  // namespace

StageSceneObjects BuildStageScene(gf::Scene& scene) {
  StageSceneObjects built;
  built.cubeContainer = CubeContainer(scene);
  BuildWalls(scene);
  built.wall = BuildWallTrigger(scene);
  built.frame = BuildFrame(scene);
  BuildBallBounds(scene);
  built.barrier = BuildBarrier(scene, "Barrier");
  built.barrier2 = BuildBarrier(scene, "Barrier2");

  GameObject* cubeStart = scene.CreateObject("CubeStartPoint");
  cubeStart->SetPosition(StageValues::CubeStartPoint);
  GameObject* kingMobStart = scene.CreateObject("KingMobCubeStartPoint");
  kingMobStart->SetPosition(StageValues::KingMobCubeStartPoint);

  const CubeEffects effects;
  CubeProducer& producer = *FindOrCreate(scene, "CubeProducer")->AddComponent<CubeProducer>();
  producer.stageCubes = StageCubes(effects);
  producer.seriesOfKingMobCubes = KingMobCubes(effects);
  const SpecialCubeEffects specialEffects;
  producer.TimeStopCube = SpecialCubeTemplate(
      {"TimeStopCube", "TimeStopCube", kTimeStopColour, StageValues::kCubeSize, kCubeLabelPoints},
      specialEffects);
  producer.BombCube = SpecialCubeTemplate(
      {"BombCube", "BombCube", kBombColour, StageValues::kCubeSize, kCubeLabelPoints},
      specialEffects);
  producer.Barrier = built.barrier;
  producer.Barrier2 = built.barrier2;
  producer.CubeStartPoint = cubeStart;
  producer.KingMobCubeStartPoint = kingMobStart;
  producer.CubeCotroller = built.cubeContainer;
  producer.levelSectionTerm = StageValues::levelSectionTerm;
  producer.marginPreProduceTerm = StageValues::marginPreProduceTerm;
  producer.marginProduceTerm = StageValues::marginProduceTerm;
  built.producer = &producer;
  return built;
}
