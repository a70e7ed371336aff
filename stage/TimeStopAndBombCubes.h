// The behaviour of the time-stop cube (tag "TimeStopCube") and the bomb cube (tag "BombCube"):
// hit points on a label, a slide twice as fast as the ordinary cubes, and a burst when shot down
// that asks the game controller to freeze or clear the field. They never end the game.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/pool.h"
#include "platform/scene.h"

namespace gf {
class MeshRenderer;
class TextMesh;
}  // namespace gf

class SpecialCubeBase : public gf::Behaviour {
 public:
  // ---- Settings (from the cube template) ----
  gf::Template ps_bomb;            // burst of the bomb cube
  gf::Template ps_timeStop;        // burst of the time-stop cube
  std::string audioClip;           // hit sound (balls, laser)
  std::string audioClipExplosion;  // burst sound
  std::string audioClipProtector;  // protector hit sound

  // ---- State ----
  int hp = 0;
  gf::MeshRenderer* meshRenderer = nullptr;  // first mesh renderer among the children
  bool isSkillTriggered = false;             // the burst has been handled for this life

  // ---- Called by balls, weapons and the contact handler ----
  void SetHP(int value);  // takes `value` hit points off
  void TriggerEffect();   // hit flash
  void TurnOff();         // ends the hit flash
  void PlaySound();
  void DespawnCube();
  void BombExplode(glm::vec3 position);
  void TimeStopExplode(glm::vec3 position);

  // ---- Engine callbacks ----
  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(gf::GameObject& other) override;

  // The hit-point label among the cube's children.
  gf::TextMesh* Label() const;

 private:
  void GoOff();

  bool IsSpecial() const { return isTimeStop_ || isBomb_; }

  bool isTimeStop_ = false;
  bool isBomb_ = false;
  gf::PoolHandle dyingLife_;  // the life whose hit points reached zero
};
