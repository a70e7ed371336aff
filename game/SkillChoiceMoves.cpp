// The camera moves between play and the skill choice between waves: into the warp view and its
// skill panel, back to play after the choice, and at the top level the view where one more
// skill may be asked for instead.
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/TextCatalogue.h"
#include "platform/log.h"
#include "platform/render.h"
#include "services/ADManager.h"
#include "shooting/BallPoolManager.h"
#include "skills/SkillManager.h"
#include "stage/CubeProducer.h"

using gf::Log;

gf::Task GameManager::RotateCamera4() {
  const unsigned move = cameraGlide_.Begin();
  co_await cameraGlide_.EndsWhenOvertaken(move);
  ToggleWarpUI(false);
  co_await MoveCamera(playCamera, warpCamera, -1, -1, Curve::RootOf3t);
  GameData& data = DataManager::Instance().gameData();
  data.isWarpStart = true;
  Warp->SetActive(true);
  co_await gf::WaitSeconds{0.8f};
  SkillPanel->SetActive(true);
  if (auto* animator = SkillPanel->GetComponentInChildren<gf::Animator>())
    animator->SetBool("open", true);
  co_await gf::WaitSeconds{1};
  cameraGlide_.Arrive(move);  // in the skill view, which isWarpStart tells from now on
  if (isResetSkill) co_return;
  ResetSkillBtn->SetActive(true);
  const GameData& now = DataManager::Instance().gameData();
  if (now.currentWave == 5 && now.BestScore <= 5) RefreshTip->SetActive(true);
}

gf::Task GameManager::RotateCamera5() {
  const unsigned move = cameraGlide_.Begin();
  co_await cameraGlide_.EndsWhenOvertaken(move);
  Log::Info("warp > play");
  PausePanel->SetActive(false);
  ResumeButton->SetActive(false);
  PauseButton->SetActive(true);
  RefreshTip->SetActive(false);
  GameData& data = DataManager::Instance().gameData();
  data.isWarpStart = false;
  Warp->SetActive(false);
  LeaveSkillChoice();
  co_await MoveCamera(warpCamera, playCamera, -1, -1, Curve::RootOf3t);
  // A continue that began with this skill choice resumes the game now that play is in view.
  if (ADManager::Instance().isADContinue) StartTask(ContinueGame(0.2f));
  ToggleWarpUI(true);
  cameraGlide_.Arrive(move);
}

gf::Task GameManager::RotateCamera6() {
  const unsigned move = cameraGlide_.Begin();
  co_await cameraGlide_.EndsWhenOvertaken(move);
  ToggleWarpUI(false);
  co_await MoveCamera(playCamera, warpCamera, -1, -1, Curve::RootOf3t);
  DataManager::Instance().gameData().isWarpStart = true;
  Warp->SetActive(true);
  if (DataManager::Instance().gameData().oneMoreSkill) {
    co_await gf::WaitSeconds{0.8f};
    StartTask(ShowAlert(Tr(TextKey::MaxLevel)));
    maxLevelAlertUp_ = true;
    skillPannelOnCheck = false;
    ballPoolManager->ShootBallStart();  // the panel that opened this view stopped the volley
  }
  // The player answers the one-more-skill question on its panel, which sets the flag. Once the
  // extra skill is granted, its cards stand in for the question until the pick. The question is
  // this move's: overtaken, it goes, and the newer move asks again if it needs to.
  co_await cameraGlide_.EndsWhenOvertaken(move, [this] { AskOneMoreSkillPanel->SetActive(false); });
  while (!DataManager::Instance().gameData().oneMoreSkill) {
    AskOneMoreSkillPanel->SetActive(!SkillManager::Instance().CardsAwaitPick());
    co_await gf::NextFrame{};
  }
  AskOneMoreSkillPanel->SetActive(false);
  co_await cameraGlide_.EndsWhenOvertaken(move);  // answered: nothing of it is left to take down
  GameData& data = DataManager::Instance().gameData();
  data.isWarpStart = false;
  Warp->SetActive(false);
  data.isCubeProduce = true;
  isMissileSound = true;  // on the way back to play, as from a choice below the top level
  cubeProducer->CubeProduceStart();
  co_await MoveCamera(warpCamera, playCamera, -1, -1, Curve::RootOf3t);
  Frame->SetActive(true);
  ToggleWarpUI(true);
  cameraGlide_.Arrive(move);
}

void GameManager::ToggleWarpUI(bool onOff) {
  PauseButton->SetActive(onOff);
}
