// The frame-time readout in the corner: a smoothed frame time and the frame rate it makes.
#pragma once

#include <string>

#include "platform/scene.h"

namespace gf {
class ImmediateLabel;
}

class FrameCheck : public gf::Behaviour {
 public:
  float deltaTime = 0;  // seconds, smoothed

  void Awake() override;
  void Update() override;
  // The readout, as the label shows it.
  std::string Readout() const;

 private:
  gf::ImmediateLabel* label_ = nullptr;
};
