// The game controller's side of the collection: choosing a ball skin and a turret, showing the
// chosen turret, opening and closing the skin and turret panels, and the camera move between
// home and the turret selection.
#include <string>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/log.h"
#include "shooting/BallPoolManager.h"
#include "shooting/Tracing.h"

using gf::Log;

void GameManager::SelectBallSkin(int index) {
  Log::Info(std::to_string(index) + " 공을 선택했습니다.");
  DataManager::Instance().gameData().selectedBall = index;
}

void GameManager::SelectTurret(int index) {
  Log::Info("터렛 선택 :" + std::to_string(index));
  DataManager::Instance().gameData().selectedTurret = index;
}

void GameManager::SetTurret() {
  int chosen = DataManager::Instance().gameData().selectedTurret;
  if (chosen < 0 || chosen >= static_cast<int>(Shooters.size()) || !Shooters[chosen]) {
    Log::Warning("selectedTurret " + std::to_string(chosen) + " names no turret; showing turret 0");
    chosen = 0;
  }
  for (int i = 0; i < static_cast<int>(Shooters.size()); ++i)
    if (Shooters[i]) Shooters[i]->SetActive(i == chosen);
  gf::GameObject* model = Shooters.empty() ? nullptr : Shooters[chosen];
  if (model && model->children().size() > 1) tracing->shooter = model->children()[1];
  if (ShooterSpotLight) ShooterSpotLight->SetActive(true);
}

void GameManager::OpenSkinPanel() {
  DataManager::Instance().gameData().isNewSkin = false;
  AlertSkin->SetActive(false);
  AlertSkin2->SetActive(false);
  SkinPanel->SetActive(true);
}

void GameManager::OpenTurretPanel() {
  // The skin panel covers home and its turret button: a tap that reaches the button in the
  // frame the panel opened must not glide away under it.
  if (SkinPanel->activeInHierarchy()) return;
  StartTask(RotateCamera3());
}

void GameManager::CloseSkinAndTurretPanel() {
  SkinPanel->SetActive(false);
  TurretPanel->SetActive(false);
}

void GameManager::ToggleTurretUI(bool onOff) {
  TurretPanel->SetActive(onOff);
}

gf::Task GameManager::RotateCamera3() {
  const unsigned move = cameraGlide_.Begin();
  co_await cameraGlide_.EndsWhenOvertaken(move);
  if (isHome) {
    HomePanel->SetActive(false);
    isHome = false;
    co_await MoveCamera(homeCamera, turretCamera, cameraSize, -1, Curve::RootOf2t);
    co_await gf::WaitSeconds{0.2f};
    ToggleTurretUI(true);
    cameraGlide_.Arrive(move);
  } else {
    ToggleTurretUI(false);
    isHome = true;
    co_await MoveCamera(turretCamera, homeCamera, -1, cameraSize, Curve::RootOf2t);
    HomePanel->SetActive(true);
    cameraGlide_.Arrive(move);
  }
}
