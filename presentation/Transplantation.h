// A prop that orbits a planet while it is inside a band of x, and once it nears the band's edge
// is put back in on the other side a while later.
#pragma once

#include "platform/scene.h"

class Transplantation : public gf::Behaviour {
 public:
  // ---- Set by the scene ----
  gf::GameObject* Planet = nullptr;
  float speed = 0;  // degrees a second
  float controlCriteria = 0;
  float activateTimeTerm = 0;  // seconds from nearing the edge to coming back

  float movingCriteria = 0;  // the band is -movingCriteria < x < movingCriteria
  bool isReloaded = false;

  void Start() override;
  void Update() override;
  void ResetPosition();
};
