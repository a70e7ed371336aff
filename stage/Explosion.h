// A shatter effect: a block of small cubes at the object's place that an explosion force flings
// apart, together with every other rigid body close by.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene.h"

class Explosion : public gf::Behaviour {
 public:
  // ---- Settings ----
  float cubeSize = 0.2f;  // edge of one piece
  int cubesInRow = 5;     // pieces along each edge of the block
  float explosionForce = 50;
  float explosionRadius = 4;
  float explosionUpward = 0.4f;
  // Scene data: what sets the effect off and what a piece is made of.
  bool explodeOnEnable = false;  // explode at every activation (on a pooled burst effect)
  gf::Template piece;  // pooled piece (mesh, box collider, rigid body); none: a new cube each time

  // ---- Set at start ----
  float cubesPivotDistance = 0;
  glm::vec3 cubesPivot{0};

  void explode();
  void createPiece(int x, int y, int z);

  void Start() override;
  void OnEnable() override;
};
