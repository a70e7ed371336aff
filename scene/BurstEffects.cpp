#include "scene/BurstEffects.h"

#include <memory>

#include "platform/colliders.h"
#include "platform/render.h"
#include "presentation/AutoDespawn.h"
#include "presentation/BurstOnSpawn.h"
#include "presentation/FieldFlash.h"
#include "stage/Explosion.h"

namespace {

using gf::GameObject;

// The flash covers the field from the turret to the far end, just above the floor.
constexpr glm::vec3 kFlashCentre{0, 0.55f, -9.5f};
constexpr glm::vec3 kFlashSize{7.6f, 0.05f, 24};
// The engine takes an explosion force as an instant change of momentum: this flings a piece of
// 0.2 at up to 6 units a second, a shatter the eye can follow, and barely nudges a ball.
constexpr float kShatterForce = 1.2f;

void AddParticles(GameObject& o, const BurstLook& look) {
  auto* burst = o.AddComponent<gf::ParticleEffect>();
  burst->count = look.count;
  burst->color = look.colour;
  burst->speed = look.speed;
  burst->size = look.size;
  o.AddComponent<BurstOnSpawn>();
}

// A piece of a shatter: a small cube that falls and takes explosion forces, gone a second later.
gf::Template PieceTemplate(const std::string& name, glm::vec4 colour) {
  auto material = std::make_shared<gf::Material>(name, colour);
  return {name, [material](GameObject& o) {
            o.AddComponent<gf::BoxCollider>();
            o.AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube, material);
            o.AddComponent<gf::Rigidbody>()->useGravity = true;
            o.AddComponent<AutoDespawn>();
          }};
}

// Placed in the world, not at the burst: the flash lights the whole field wherever the bomb is.
void AddFieldFlash(GameObject& o, const std::string& name) {
  GameObject* flash = o.scene().CreateObject(name + "Flash", &o);
  flash->tag = "BombFlash";
  auto material = std::make_shared<gf::Material>(name + "Flash", glm::vec4(1, 0.92f, 0.75f, 0));
  flash->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube, material);
  flash->SetLocalScale(kFlashSize);
  flash->AddComponent<FieldFlash>()->centre = kFlashCentre;
}

}  // namespace

gf::Template BurstEffect(const BurstLook& look) {
  return {look.name, [look](GameObject& o) {
            AddParticles(o, look);
            o.AddComponent<AutoDespawn>();
          }};
}

gf::Template ShatterEffect(const BurstLook& look, bool flashField) {
  const gf::Template piece = PieceTemplate(look.name + "Piece", look.colour);
  return {look.name, [look, piece, flashField](GameObject& o) {
            AddParticles(o, look);
            o.AddComponent<AutoDespawn>();
            auto* shatter = o.AddComponent<Explosion>();
            shatter->explodeOnEnable = true;
            shatter->explosionForce = kShatterForce;
            shatter->piece = piece;
            if (flashField) AddFieldFlash(o, look.name);
          }};
}
