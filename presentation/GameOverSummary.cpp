#include "presentation/GameOverSummary.h"

#include <string>
#include "game/TextCatalogue.h"

#include "game/DataManager.h"
#include "game/SceneObjects.h"

void GameOverSummary::Start() {
  const GameData& data = DataManager::Instance().gameData();
  bestBefore_ = data.BestScore;
  lastWave_ = data.currentWave;
}

void GameOverSummary::Update() {
  const GameData& data = DataManager::Instance().gameData();
  // A game begins from the home screen or by a restart, which takes the wave back down. A best
  // above the wave this game is at was not set by it: it came from elsewhere after the game
  // began (the cloud copy arriving late), and this game has it yet to beat.
  if ((home && home->activeInHierarchy()) || data.currentWave < lastWave_ ||
      data.BestScore > data.currentWave)
    bestBefore_ = data.BestScore;
  lastWave_ = data.currentWave;
  if (!panel || !panel->activeInHierarchy()) return;
  SetText(waveText, TrFormat(TextKey::WaveN, {std::to_string(data.currentWave)}));
  SetText(bestText, TrFormat(TextKey::BestN, {std::to_string(data.BestScore)}));
  const bool isNewBest = data.BestScore > bestBefore_;
  if (newBest && newBest->activeSelf() != isNewBest) newBest->SetActive(isNewBest);
}
