// The wave, the best score and the ball skins granted at best-score milestones.
#include <algorithm>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SkinCatalogue.h"
#include "game/TextCatalogue.h"
#include "platform/saturating.h"
#include "services/ADManager.h"
#include "stage/CubeProducer.h"

void GameManager::StageManager() {
  GameData& data = DataManager::Instance().gameData();
  if (gf::SatMul(data.currentWave, stageConvertCriteria) < data.generatedNumCube) {
    data.exNumStage = data.currentWave;
    gf::SatIncrement(data.currentWave);
  }
  if (isGameOver) GameOver();
}

int GameManager::CalculateBestScore() {
  GameData& data = DataManager::Instance().gameData();
  if (data.currentWave >= data.BestScore) data.BestScore = data.currentWave;
  const int skin = Collection::MilestoneSkin(data.BestScore);
  if (skin > 0 &&
      std::find(data.haveBalls.begin(), data.haveBalls.end(), skin) == data.haveBalls.end())
    GetBallSkin(skin);
  return DataManager::Instance().gameData().BestScore;
}

void GameManager::GetBallSkin(int index) {
  GameData& data = DataManager::Instance().gameData();
  data.isNewSkin = true;
  data.haveBalls.push_back(index);
  AlertSkin->SetActive(true);
  AlertSkin2->SetActive(true);
  StartTask(ShowAlert(Tr(TextKey::NewBallAlert)));
  StartTask(ShowAlert2(Tr(TextKey::NewBallAlert2)));
}

void GameManager::WarpControl(bool isWarp) {
  if (isWarp) {
    StartTask(RotateCamera4());
    return;
  }
  if (DataManager::Instance().gameData().isWarpStart) StartTask(RotateCamera5());
}

void GameManager::WarpControlMaxLv() {
  StartTask(RotateCamera6());
}

// Back to play after a skill choice, with or without the glide: production goes on, started
// once by the return, unless a continue waits behind the choice and starts it itself.
void GameManager::LeaveSkillChoice() {
  DataManager::Instance().gameData().isCubeProduce = true;
  isMissileSound = true;
  skillPannelOnCheck = false;
  if (!isTriggerd1 && !continuegameControl) {
    isTriggerd1 = true;
    cubeProducer->CubeProduceStart();
  }
  continuegameControl = false;
}

// With no glide to wait for, a continue behind the choice resumes the game at once.
void GameManager::GoOnWithoutSkillChoice() {
  LeaveSkillChoice();
  if (ADManager::Instance().isADContinue) StartTask(ContinueGame(0.2f));
}
