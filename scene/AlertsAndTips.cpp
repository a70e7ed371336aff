// Alerts, the boss banner and the tips for a new player, over whichever screen shows them.
#include "scene/Screens.h"

#include "game/GameManager.h"

namespace SceneBuild {

void BuildAlertsAndTips(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  // In play the alerts stack over the middle of the field, under the boss label and its tip; at
  // home they sit between the turret and the play control (see the presentation scene).
  gm.AlertPanel = b.Panel("AlertPanel", canvas, {kTop, {0, kPlayAlertY}, {640, 84}}, false);
  b.Label("AlertText", gm.AlertPanel, {kCentre, {0, 0}, {620, 76}}, "", 34);
  gm.AlertPanel2 = b.Panel("AlertPanel2", canvas, {kTop, {0, kPlayAlert2Y}, {640, 100}}, false);
  b.Label("AlertText2", gm.AlertPanel2, {kCentre, {0, 0}, {620, 92}}, "", 30);
  gm.textBossAlert =
      b.Label("textBossAlert", canvas, {kTop, {0, 410}, {640, 110}}, TextKey::BossAlert, 80, false);
  gm.KillBossTip =
      b.Label("KillBossTip", canvas, {kTop, {0, 500}, {640, 60}}, TextKey::KillBossTip, 32, false);
  // Inside the skill panel, between the cards and the refresh control it is about: placed from
  // the screen's middle, where the panel stands, so that a taller screen moves it with the panel.
  gm.RefreshTip =
      b.Label("RefreshTip", canvas, {kCentre, {0, 163}, {640, 40}}, TextKey::RefreshTip, 26, false);
  // Under the switches, right of the far end of the field; and between the skill panel's title
  // and its cards, from the screen's middle as the refresh tip.
  gm.PauseTip = b.Label("PauseTip", canvas, {kTopRight, {-112, 150}, {200, 40}}, TextKey::PauseTip,
                        24, false);
  gm.SkillTip =
      b.Label("SkillTip", canvas, {kCentre, {0, -333}, {640, 40}}, TextKey::SkillTip, 28, false);
  // Hints for a new player: drag the joystick left and right to aim.
  gm.Arrow1 = b.Label("Arrow1", canvas, {kBottom, {-230, -190}, {60, 60}}, "<", 56, false);
  // The words sit left of the joystick's foot, clear of the banner strip under it.
  gm.Arrow2 =
      b.Label("Arrow2", canvas, {kBottom, {-250, -64}, {190, 36}}, TextKey::DragToAim, 24, false);
  gm.Arrow3 = b.Label("Arrow3", canvas, {kBottom, {230, -190}, {60, 60}}, ">", 56, false);
  // Placed and dressed as badges of the skins button by the collection scene.
  gm.AlertSkin =
      b.Label("AlertSkin", gm.HomePanel, {kTopLeft, {200, 250}, {60, 60}}, "!", 40, false);
  gm.AlertSkin2 =
      b.Label("AlertSkin2", gm.HomePanel, {kTopLeft, {200, 250}, {60, 60}}, "!", 40, false);
}

}  // namespace SceneBuild
