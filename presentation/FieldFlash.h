// A flash over the whole field that fades out: the moment a bomb goes off.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace gf {
class MeshRenderer;
}

class FieldFlash : public gf::Behaviour {
 public:
  glm::vec3 centre{0};  // world place of the flash, wherever the burst that carries it is
  float peakAlpha = 0.7f;
  float fadeSeconds = 0.45f;  // of game time

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  gf::MeshRenderer* renderer_ = nullptr;
  float age_ = 0;
};
