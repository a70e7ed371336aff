// The skill panel that holds the cards, and the one-more-skill question.
#include "scene/Screens.h"

#include "game/GameManager.h"

namespace SceneBuild {

void BuildSkillScreens(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  gm.SkillPanel = b.Panel("SkillPanel", canvas, {kCentre, {0, 0}, {680, 820}}, false);
  gm.SkillPanel->AddComponent<gf::Animator>();
  b.Label("SkillPanelTitle", gm.SkillPanel, {kTop, {0, 70}, {640, 90}}, "CHOOSE A SKILL", 48);
  gm.ResetSkillBtn = b.Button("ResetSkillBtn", gm.SkillPanel, {kBottom, {0, -80}, {300, 90}},
                              "REFRESH", {}, false);
  gm.AskOneMoreSkillPanel =
      b.Panel("AskOneMoreSkillPanel", canvas, {kCentre, {0, 0}, {600, 420}}, false);
  b.Label("AskOneMoreSkillText", gm.AskOneMoreSkillPanel, {kTop, {0, 90}, {560, 100}},
          "Watch an ad for one more skill?", 36);
}

}  // namespace SceneBuild
