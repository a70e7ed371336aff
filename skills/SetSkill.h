// A card of the skill panel: shows the offered skill's card text and picture.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene.h"

namespace gf {
class UiText;
class UiImage;
}  // namespace gf

class SetSkill : public gf::Behaviour {
 public:
  gf::UiText* SkillName = nullptr;    // the card text
  gf::UiText* SkillEffect = nullptr;  // what taking the skill does
  gf::UiText* SkillLevel = nullptr;   // the level it goes from and to ("Lv 2 → 3"), or "NEW"
  gf::UiImage* SkillImage = nullptr;  // the card picture
  std::string SkillImageSprite;  // the card's own picture in the scene; the code never reads it

  // Shows `name`'s card text ("Unknown" for a name outside the catalogue, an empty one included),
  // its effect and level step, and `image` as the picture.
  void SettingSkill(std::string_view name, const std::string& image);
};
