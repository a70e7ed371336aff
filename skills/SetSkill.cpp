#include "skills/SetSkill.h"

#include <string>

#include "game/DataManager.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "skills/SkillCatalogue.h"

namespace {

// The record counts a skill not taken as level 1; the player counts the times taken.
std::string LevelStep(const SkillInfo& skill) {
  const int taken = DataManager::Instance().gameData().*skill.level - 1;
  if (taken <= 0) return Tr(TextKey::SkillNew);
  return TrFormat(TextKey::SkillLevelStep, {std::to_string(taken), std::to_string(taken + 1)});
}

}  // namespace

void SetSkill::SettingSkill(std::string_view name, const std::string& image) {
  // "Default" is no skill name, so an empty name ends up as "Unknown" like any stray one.
  if (name.empty()) name = "Default";
  const SkillInfo* skill = FindSkill(name);
  if (SkillName)
    SkillName->text = Tr(skill ? skill->card : TextKey::Unknown);
  else
    gf::Log::Warning("skill card without a name label: " + gameObject().name);
  if (SkillEffect) SkillEffect->text = skill ? Tr(skill->effect) : std::string();
  if (SkillLevel) SkillLevel->text = skill ? LevelStep(*skill) : std::string();
  if (SkillImage)
    SkillImage->sprite = image;
  else
    gf::Log::Warning("skill card without a picture: " + gameObject().name);
}
