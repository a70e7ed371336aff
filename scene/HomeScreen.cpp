// The home screen and the question whether to resume the saved game.
#include "scene/Screens.h"

#include <string>

#include "game/DataManager.h"
#include "game/GameManager.h"

namespace SceneBuild {

namespace {

// The player's best on home, in their language: written again only when either changes.
class HomeBest : public gf::Behaviour {
 public:
  gf::UiText* label = nullptr;
  DataManager* record = nullptr;

  void Update() override {
    const int best = record->gameData().BestScore;
    if (best == shownBest_ && CurrentLanguage() == shownLanguage_) return;
    shownBest_ = best;
    shownLanguage_ = CurrentLanguage();
    label->text = TrFormat(TextKey::BestN, {std::to_string(best)});
  }

 private:
  int shownBest_ = -1;
  Language shownLanguage_ = Language::English;
};

}  // namespace

void BuildHome(SceneBuilder& b, GameObject* canvas, GameManager& gm) {
  gm.HomePanel = b.Panel("HomePanel", canvas, {kCentre, {0, 0}, kFull}, true, {0, 0, 0, 0});
  b.Label("Title", gm.HomePanel, {kTop, {0, 220}, {640, 120}}, TextKey::Title, 84);
  // Across from the leaderboard's trophy in the other top corner: the score to beat.
  GameObject* best = b.Label("HomeBest", gm.HomePanel, {kTopRight, {-150, 80}, {240, 80}}, "", 40);
  auto* shown = best->AddComponent<HomeBest>();
  shown->label = best->GetComponent<gf::UiText>();
  shown->record = &DataManager::Instance();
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
