// The boss label: it blinks "BOSS", starting from the empty text each time it is shown.
#pragma once

#include "platform/scene.h"
#include "platform/task.h"

namespace gf {
class UiText;
}

class Blinking : public gf::Behaviour {
 public:
  gf::UiText* flashingText = nullptr;  // the label on this object

  void OnEnable() override;
  void OnDisable() override;

 private:
  gf::Task BlinkLoop();
};
