// The aim line: where the volley will go, up to the first surface and along its rebound, and the
// turret model turned to face the aim.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace gf {
class LineRenderer;
}

class Tracing : public gf::Behaviour {
 public:
  int maxReflectionCount = 1;  // the lines are drawn only while this is not 0
  float maxStepDistance = 200;
  uint32_t layerMask = 0;  // every layer but the balls' and the lasers', set at start
  gf::LineRenderer* laserLineRenderer = nullptr;
  gf::LineRenderer* laserLineRenderer2 = nullptr;
  bool isTracingOn = false;
  gf::GameObject* shooter = nullptr;
  float angle = 0;  // signed aim angle in degrees
  // Whether anybody draws or reads the lines: nobody does in the built-in player's games or the
  // benchmarks, and there the two rays a frame would be a tenth of the game's time. The turret
  // turns all the same.
  bool linesWatched = true;

  // Draws the aimed segment from `position` along `direction` and its first rebound.
  void DrawReflectionPattern(glm::vec3 position, glm::vec3 direction, int reflectionsRemaining);

  void Start() override;
  void Update() override;

 private:
  // What the turret's turn was last worked out from: while the aim and both objects are as they
  // were, the same angle and the same rotation would come out again.
  struct Aim {
    glm::vec3 direction{0};
    const gf::GameObject* shooter = nullptr;
    gf::GameObject::TransformStamp self;
    gf::GameObject::TransformStamp shooterStamp;
    bool SameAs(const Aim& other) const;
  };
  Aim AimNow(glm::vec3 direction) const;
  Aim lastAim_;
  bool aimed_ = false;
};
