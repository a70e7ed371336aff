// A short flash of a mesh, for a control or an animation of the scene to set off.
#pragma once

#include "platform/scene.h"
#include "platform/task.h"

namespace gf {
class MeshRenderer;
}

class BounceEffect : public gf::Behaviour {
 public:
  gf::MeshRenderer* meshRenderer = nullptr;  // set by the scene

  void TriggerEffect();

 private:
  gf::Task BounceEffectStart();
};
