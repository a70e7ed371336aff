// The play screen: best and wave at the top, the pause button, the joystick.
#include "scene/Screens.h"

#include "game/GameManager.h"

namespace SceneBuild {

void BuildHud(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  gm.BestScoreTitle =
      b.Label("BestScoreTitle", canvas, {kTopLeft, {110, 38}, {200, 40}}, TextKey::Best, 28, false);
  gm.BestScoreText =
      b.Panel("BestScoreText", canvas, {kTopLeft, {110, 86}, {200, 56}}, false, {0, 0, 0, 0});
  gm.BestScore = b.Label("BestScore", gm.BestScoreText, {kCentre, {0, 0}, {200, 56}}, "0", 44);
  // The HUD keeps to the top 125 pixels: the far end of the field starts below it.
  // Narrow enough to leave the switches on the right clear.
  gm.WaveTitle = b.Label("WaveTitle", canvas, {kTop, {0, 38}, {190, 40}}, TextKey::Wave, 28, false);
  gm.WaveText = b.Panel("WaveText", canvas, {kTop, {0, 88}, {190, 60}}, false, {0, 0, 0, 0});
  gm.Wave = b.Label("Wave", gm.WaveText, {kCentre, {0, 0}, {190, 60}}, "1", 52);
  gm.PauseButton = b.Button("PauseButton", canvas, {kTopRight, {-58, 76}, {76, 76}}, "II",
                            {[&gm] { gm.CallPauseMenu(); }}, false);
  gm.Joystick =
      b.Panel("Joystick", canvas, {kBottom, {0, -190}, {300, 300}}, false, {1, 1, 1, 0.15f});
}

}  // namespace SceneBuild
