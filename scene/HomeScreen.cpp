// The home screen and the question whether to resume the saved game.
#include "scene/Screens.h"

#include "game/GameManager.h"

namespace SceneBuild {

void BuildHome(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  gm.HomePanel = b.Panel("HomePanel", canvas, {kCentre, {0, 0}, kFull}, true, {0, 0, 0, 0});
  b.Label("Title", gm.HomePanel, {kTop, {0, 220}, {640, 120}}, TextKey::Title, 84);
  b.Button("PlayButton", gm.HomePanel, {kBottom, {0, -300}, {360, 120}}, TextKey::Play,
           {[&gm] { gm.Play(); }});
  // High enough to leave the sound switches in the corner clear.
  b.Button("QuitButton", gm.HomePanel, {kBottom, {0, -178}, {240, 80}}, TextKey::Quit,
           {[&gm] { gm.Quit(); }});

  gm.AskLoadGamePanel = b.Panel("AskLoadGamePanel", canvas, {kCentre, {0, 0}, {600, 420}}, false);
  b.Label("AskLoadGameText", gm.AskLoadGamePanel, {kTop, {0, 80}, {560, 90}}, TextKey::AskLoadGame,
          40);
  b.Label("AskLoadGameWave", gm.AskLoadGamePanel, {kTop, {0, 160}, {560, 50}}, "", 32);
  b.Button("LoadPlayButton", gm.AskLoadGamePanel, {kBottom, {-140, -100}, {240, 100}},
           TextKey::LoadPlay, {[&gm] { gm.LoadPlay(); }});
  b.Button("NewPlayButton", gm.AskLoadGamePanel, {kBottom, {140, -100}, {240, 100}},
           TextKey::NewGame, {[&gm] { gm.NewPlay(); }});
}

}  // namespace SceneBuild
