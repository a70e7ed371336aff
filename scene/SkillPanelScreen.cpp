// The skill panel that holds the cards, and the one-more-skill question.
#include "scene/Screens.h"

#include "game/GameManager.h"

namespace SceneBuild {

void BuildSkillScreens(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  // From under the first game's pause tip (y 175) down to the joystick's top (y 940), where the
  // field is cut off: a panel ending short of it left a strip of the field showing under it.
  gm.SkillPanel = b.Panel("SkillPanel", canvas, {kCentre, {0, -82.5f}, {680, 765}}, false);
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
