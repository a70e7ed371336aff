// The game-over panel over the field the game ended on.
#include "scene/Screens.h"

#include "game/GameManager.h"

namespace SceneBuild {

void BuildGameOver(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  // Below the review prompt, which may open over it, and see-through enough to show the field
  // the game ended on. It reaches down past the field's near end, where the joystick was: the
  // ways out stand there, under the last row, so that none of them hides the cube that got
  // through.
  gm.GameOverPannel = b.Panel("GameOverPannel", canvas, {kCentre, {0, 135}, {640, 710}}, false,
                              {0.05f, 0.07f, 0.16f, 0.72f});
  b.Label("GameOverTitle", gm.GameOverPannel, {kTop, {0, 60}, {600, 80}}, TextKey::GameOver, 64);
  GameObject* newBest = b.Label("GameOverNewBest", gm.GameOverPannel, {kTop, {0, 128}, {600, 40}},
                                TextKey::NewBest, 30, false);
  newBest->GetComponent<gf::UiText>()->color = {1.0f, 0.82f, 0.3f, 1};
  b.Label("GameOverWave", gm.GameOverPannel, {kTop, {-150, 182}, {280, 48}}, "", 34);
  b.Label("GameOverBest", gm.GameOverPannel, {kTop, {150, 182}, {280, 48}}, "", 34);
  gm.ContinueButton = b.Button("ContinueButton", gm.GameOverPannel, {kCentre, {0, -45}, {420, 110}},
                               TextKey::ContinueWithAd, {}, false);
  gm.RestartButton =
      b.Button("RestartButton", gm.GameOverPannel, {kBottom, {-140, -75}, {240, 100}},
               TextKey::Restart, {[&gm] { gm.Restart_AutoShowAd(); }}, false);
  gm.HomeButton = b.Button("HomeButton", gm.GameOverPannel, {kBottom, {140, -75}, {240, 100}},
                           TextKey::Home, {[&gm] { gm.GoHome(); }}, false);
}

}  // namespace SceneBuild
