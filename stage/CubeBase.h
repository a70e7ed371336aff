// The behaviour of every ordinary cube (tag "Cube") and of the boss cube (tag "KingMobCube"):
// hit points on a label, the slide towards the turret, damage, death, and the wall that ends
// the game.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/pool.h"
#include "platform/scene.h"

namespace gf {
class MeshRenderer;
class AudioSource;
class TextMesh;
}  // namespace gf

// How a cube's death bursts: the more hit points it had, the bigger and faster the burst, so a
// hard cube's fall is felt. Grows with the digits of the number, up to a limit.
struct DeathBurst {
  int count;
  float speed;
  float size;
};
DeathBurst DeathBurstFor(int hitPoints);

class CubeBase : public gf::Behaviour {
 public:
  // Label font sizes are in points; a text mesh measures its line height in world units.
  static constexpr float kLabelUnitsPerPoint = 0.01f;
  static constexpr float LabelHeight(int fontSize) {
    return static_cast<float>(fontSize) * kLabelUnitsPerPoint;
  }

  // ---- Settings (from the cube template) ----
  gf::Template ps;                 // explosion of a dying cube; also where a guided missile hits
  gf::Template ps_gameover;        // the cube reached the wall
  gf::Template ps_bomb;            // the boss cube's death
  std::string audioClip;           // hit sound
  std::string audioClipExplosion;  // death sound
  std::string audioClipProtector;  // protector hit sound

  // ---- State ----
  int hp = 0;
  int startHp = 0;                           // the hit points this life began with
  gf::MeshRenderer* meshRenderer = nullptr;  // first mesh renderer among the children
  gf::AudioSource* audioData = nullptr;      // the cube's own audio source
  bool isSkillTriggered = false;             // the boss death has been handled
  bool isFragileCubeTriggered = false;       // the fragments have been released for this cube
  bool isPlayed = false;                     // the boss death sound has played on the own source
  bool isCubeShake = false;                  // a shake is requested for the next physics step

  // ---- Called by balls, weapons and the contact handlers ----
  void SetHP(int value);  // takes `value` hit points off
  void TriggerEffect();   // hit flash
  void TurnOff();         // ends the hit flash
  void PlaySound();
  void PlaySoundExplosion();
  void DespawnCube();
  void Explode(glm::vec3 position);
  void ExplodeGameover(glm::vec3 position);

  // ---- Frame tasks ----
  gf::Task CubeShake(float _amount, float _duration);
  gf::Task Dissolve();

  // ---- Engine callbacks ----
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(gf::GameObject& other) override;
  void OnCollisionEnter(const gf::Contact& contact) override;

  // The hit-point label among the cube's children.
  gf::TextMesh* Label() const;

 private:
  void ShowHP(int fontSize);
  void KingMobDeath();
  gf::GameObject* SpawnEffect(const gf::Template& effect, glm::vec3 position);
  void SpawnBurst(glm::vec3 position, int hitPoints);

  gf::PoolHandle dyingLife_;        // the life whose hit points reached zero
  glm::vec3 positionOutOfPlay_{0};  // where the cube was when it last left play
};
