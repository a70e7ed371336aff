/*
 * Swaps the thumbnail's sprite, or just logs a warning when no picture is set.
 */
#include "skills/SetSkillImage.h"

#include "platform/log.h"
#include "platform/ui.h"

void SetSkillImage::SettingSkill(const std::string& image) {
  if (!SkillImage) {
    gf::Log::Warning("skill thumbnail without a picture: " + gameObject().name);
    return;
  }
  SkillImage->sprite = image;
}
