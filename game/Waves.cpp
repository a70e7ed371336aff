// The wave, the best score and the ball skins granted at best-score milestones.
#include <algorithm>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/saturating.h"
#include "services/ADManager.h"
#include "stage/CubeProducer.h"

namespace {

// Skin k is granted for a best score from 20k to 20k + 19, k = 1 to 14; none outside that.
int MilestoneSkin(int bestScore) {
  const int band = bestScore / 20;
  return bestScore >= 20 && band <= 14 ? band : 0;
}

}  // namespace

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
  const int skin = MilestoneSkin(data.BestScore);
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
  StartTask(ShowAlert("You got a new Ball!"));
  StartTask(ShowAlert2("Change a ball at home !! \n Be more powerful"));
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

// What the glide back to play does after a pick, without the glide: production goes on, and a
// continue waiting behind the choice resumes the game.
void GameManager::GoOnWithoutSkillChoice() {
  skillPannelOnCheck = false;
  isMissileSound = true;
  DataManager::Instance().gameData().isCubeProduce = true;
  continuegameControl = false;
  if (ADManager::Instance().isADContinue) {
    StartTask(ContinueGame(0.2f));
    return;
  }
  cubeProducer->CubeProduceStart();
}
