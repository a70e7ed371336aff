/*
 * Assembles the weapons and hands them to the skill manager. The beam and the missiles become
 * templates, which hold a function that equips an object handed to it, while the protector's ball
 * is built into the scene at once. One list of the panels that hold play is gathered first and
 * passed to each weapon builder, which ends by attaching the component that hides the weapon under
 * them. The skill manager and its protector holder must therefore exist, and the game manager's
 * panel fields be set, before the build runs.
 */
#include "scene/WeaponScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/math.h"
#include "platform/render.h"
#include "presentation/PlayOnlyLook.h"
#include "scene/BurstEffects.h"
#include "scene/ShootingScene.h"
#include "shooting/Layers.h"
#include "skills/GuidedMissileBase.h"
#include "skills/LaserBase.h"
#include "skills/Protector.h"
#include "skills/SkillManager.h"

namespace {

using gf::GameObject;

constexpr glm::vec4 kLaserColour{1.0f, 0.25f, 0.45f, 1};
constexpr glm::vec4 kMissileColour{0.95f, 0.95f, 1.0f, 1};
constexpr glm::vec4 kMissileTrailColour{1.0f, 0.6f, 0.2f, 1};
constexpr glm::vec4 kProtectorColour{0.4f, 1.0f, 0.7f, 1};
constexpr glm::vec4 kOrbitColour{0.4f, 1.0f, 0.7f, 0.35f};
constexpr int kOrbitPoints = 64;
constexpr float kOrbitHeight = 0.52f;  // the ring lies on the floor under the ball's path

// The beam's look runs back from its trigger towards the turret: a long bolt down the lane.
constexpr glm::vec3 kBeamLookSize{0.3f, 0.3f, 6.0f};
// With a length of 6 centred at z 2.5, the look spans -0.5 to 5.5 along z, so its leading end
// meets the front face of a trigger 1 deep centred on the object.
constexpr float kBeamLookOffset = 2.5f;

// Puts the visible mesh on a child object, so the caller can scale, shift or turn the returned
// look without changing the collider on the parent.
GameObject* Look(GameObject& o, const std::string& name, gf::MeshKind mesh, glm::vec4 colour) {
  GameObject* look = o.scene().CreateObject(name, &o);
  look->AddComponent<gf::MeshRenderer>(mesh, std::make_shared<gf::Material>(name, colour));
  return look;
}

// A weapon glows: frozen under a panel that holds play it would shine through the panel's dimming
// and read as lying over it, so it waits out of sight with the rest of play.
void HideUnder(GameObject& weapon, const PanelsOverPlay& covers) {
  weapon.AddComponent<PlayOnlyLook>()->screens = covers;
}

// The protector's ring: the orbit drawn on the floor, so the player sees where it guards.
void AddOrbitRing(GameObject& holder, glm::vec3 pivot, float radius) {
  auto* ring = holder.AddComponent<gf::LineRenderer>();
  ring->color = kOrbitColour;
  ring->width = 0.08f;
  // The end value is included: 64 segments need 65 points, and the last one, at a full turn,
  // repeats the first to close the ring. At i = 16 the angle is a quarter turn and the point lies
  // at pivot.x + radius; at i = 32 it lies at pivot.z - radius, where the ball starts.
  for (int i = 0; i <= kOrbitPoints; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kOrbitPoints;
    ring->positions.push_back(
        {pivot.x + radius * std::sin(a), kOrbitHeight, pivot.z + radius * std::cos(a)});
  }
}

void BuildProtector(gf::Scene& scene, GameObject& holder, const PanelsOverPlay& covers) {
  // Created inactive so that the collider, trail, look and Protector are all in place before the
  // ball goes live at the end.
  GameObject* ball = scene.CreateObject("ProtectorBall", &holder, /*active=*/false);
  ball->tag = "ProtectorBall";
  ball->layer = Layers::NameToLayer("Laser");  // the aim line looks through it
  ball->SetPosition(Protector::kPivot - glm::vec3(0, 0, WeaponValues::kProtectorOrbitRadius));
  auto* collider = ball->AddComponent<gf::SphereCollider>();
  collider->radius = WeaponValues::kProtectorRadius;
  collider->isTrigger = true;
  auto* trail = ball->AddComponent<gf::TrailRenderer>();
  trail->color = kProtectorColour;
  // The ball's diameter, 0.7, the same as the scale of its look, so the trail is as wide as the
  // ball.
  trail->width = 2 * WeaponValues::kProtectorRadius;
  trail->time = 0.35f;
  Look(*ball, "ProtectorBallLook", gf::MeshKind::Sphere, kProtectorColour)
      ->SetLocalScale(glm::vec3(2 * WeaponValues::kProtectorRadius));
  ball->AddComponent<Protector>();
  ball->SetActive(true);
  AddOrbitRing(holder, Protector::kPivot, WeaponValues::kProtectorOrbitRadius);
  HideUnder(holder, covers);  // the ball, its trail and the ring
}

}  // namespace

gf::Template LaserTemplate(const PanelsOverPlay& covers) {
  // The list is captured by value because the template outlives the caller's local list. Only the
  // pointers are copied, so the panels themselves must outlast the weapons made from it.
  return {"Laser", [covers](GameObject& o) {
            o.tag = "Laser";
            o.layer = Layers::NameToLayer("Laser");
            auto* box = o.AddComponent<gf::BoxCollider>();
            box->size = WeaponValues::kLaserSize;
            box->isTrigger = true;
            o.AddComponent<gf::AudioSource>("efx", "laser_beam");
            GameObject* look = Look(o, "LaserLook", gf::MeshKind::Cube, kLaserColour);
            look->SetLocalScale(kBeamLookSize);
            look->SetLocalPosition({0, 0, kBeamLookOffset});
            o.AddComponent<LaserBase>();
            HideUnder(o, covers);
          }};
}

// The index goes into the object names and onto the missile itself. The burst is made once,
// outside the function, so the missiles of one template share the same burst template.
gf::Template GuidedMissileTemplate(int index, const PanelsOverPlay& covers) {
  const std::string name = "GuidedMissile" + std::to_string(index);
  const gf::Template burst =
      BurstEffect({"GuidedMissileBurst", {1.0f, 0.65f, 0.25f, 1}, 30, 3.5f, 0.16f});
  return {name, [name, index, burst, covers](GameObject& o) {
            o.tag = "GuidedMissile";
            // Missiles share the beam's layer and are told apart from it by their tag.
            o.layer = Layers::NameToLayer("Laser");
            auto* collider = o.AddComponent<gf::SphereCollider>();
            collider->radius = WeaponValues::kMissileRadius;
            collider->isTrigger = true;
            auto* body = o.AddComponent<gf::Rigidbody>();
            body->isKinematic = true;  // steered by the missile itself
            o.AddComponent<gf::AudioSource>("efx", "missile_launch");
            auto* trail = o.AddComponent<gf::TrailRenderer>();
            trail->color = kMissileTrailColour;
            trail->width = 0.22f;
            trail->time = 0.45f;
            // A body along its flight (a cylinder stands on y: laid down along z).
            GameObject* look = Look(o, name + "Look", gf::MeshKind::Cylinder, kMissileColour);
            // Scaling acts before the rotation, so the 0.3 on y becomes the length along z and the
            // two 0.2 values the thickness.
            look->SetLocalScale({0.2f, 0.3f, 0.2f});
            look->SetLocalRotation(gf::FromEuler({90, 0, 0}));
            auto* missile = o.AddComponent<GuidedMissileBase>();
            missile->index = index;
            missile->ps = burst;
            HideUnder(o, covers);
          }};
}

void BuildWeaponScene(gf::Scene& scene, const GameManager& gm) {
  GameObject* manager = scene.FindAny("Skill Manager");
  SkillManager* skills = manager ? manager->GetComponent<SkillManager>() : nullptr;
  // The lines below dereference both pointers, so they rely on FailConfiguration not returning.
  if (!skills) FailConfiguration("weapon scene", "Skill Manager");
  if (!skills->BallProtector) FailConfiguration("weapon scene", "BallProtector");
  // The panel pointers are read here once; a panel assigned to the game manager later would not
  // hide these weapons.
  const PanelsOverPlay covers{gm.SkillPanel, gm.AskOneMoreSkillPanel, gm.PausePanel,
                              gm.GameOverPannel};
  skills->Laser = LaserTemplate(covers);
  skills->GuidedMissile1 = GuidedMissileTemplate(1, covers);
  skills->GuidedMissile2 = GuidedMissileTemplate(2, covers);
  skills->CubeParticles = FragmentBallTemplates();
  skills->CubeParticleContainer = scene.CreateObject("CubeParticleContainer");
  // A container that is already assigned is kept; the search by name only fills a gap.
  if (!skills->BallContainer) skills->BallContainer = scene.FindAny("BallContainer");
  BuildProtector(scene, *skills->BallProtector, covers);
}
