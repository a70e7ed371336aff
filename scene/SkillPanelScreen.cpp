// The skill panel that holds the cards, and the one-more-skill question.
#include "scene/Screens.h"

#include "game/GameManager.h"

namespace SceneBuild {

void BuildSkillScreens(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  // From under the first game's pause tip (y 175) to above the joystick (y 935).
  gm.SkillPanel = b.Panel("SkillPanel", canvas, {kCentre, {0, -85}, {680, 760}}, false);
  gm.SkillPanel->AddComponent<gf::Animator>();
  b.Label("SkillPanelTitle", gm.SkillPanel, {kTop, {0, 60}, {640, 90}}, TextKey::ChooseSkill, 48);
  gm.ResetSkillBtn = b.Button("ResetSkillBtn", gm.SkillPanel, {kBottom, {0, -60}, {300, 90}},
                              TextKey::Refresh, {}, false);
  gm.AskOneMoreSkillPanel =
      b.Panel("AskOneMoreSkillPanel", canvas, {kCentre, {0, 0}, {600, 420}}, false);
  b.Label("AskOneMoreSkillText", gm.AskOneMoreSkillPanel, {kTop, {0, 90}, {560, 100}},
          TextKey::AskOneMoreSkill, 36);
}

}  // namespace SceneBuild
