#include "skills/SetSkill.h"

#include "platform/log.h"
#include "platform/ui.h"
#include "skills/SkillCatalogue.h"

void SetSkill::SettingSkill(std::string_view name, const std::string& image) {
  // "Default" is no skill name, so an empty name ends up as "Unknown" like any stray one.
  if (name.empty()) name = "Default";
  const SkillInfo* skill = FindSkill(name);
  if (SkillName)
    SkillName->text = Tr(skill ? skill->card : TextKey::Unknown);
  else
    gf::Log::Warning("skill card without a name label: " + gameObject().name);
  if (SkillImage)
    SkillImage->sprite = image;
  else
    gf::Log::Warning("skill card without a picture: " + gameObject().name);
}
