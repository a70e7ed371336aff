// A history thumbnail: shows the picture of one skill taken in this game.
#pragma once

#include <string>

#include "platform/scene.h"

namespace gf {
class UiImage;
}

class SetSkillImage : public gf::Behaviour {
 public:
  gf::UiImage* SkillImage = nullptr;  // the thumbnail picture

  void SettingSkill(const std::string& image);
};
