// The camera moves between home and play: into a new game and back home, and into the saved game
// in progress.
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/log.h"

using gf::Log;

gf::Task GameManager::RotateCamera() {
  const unsigned move = cameraGlide_.Begin();
  // Needed before the first MoveCamera, which may run only in a move that ends once a later one
  // takes the camera.
  co_await cameraGlide_.EndsWhenOvertaken(move);
  if (isHome) {
    HomePanel->SetActive(false);
    co_await MoveCamera(homeCamera, playCamera, cameraSize, playFieldOfView, Curve::Logarithmic);
    // Still part of the move: if overtaken during this half second, no game has been reset and
    // isHome is still true.
    co_await gf::WaitSeconds{0.5f};
    ToggleUI(true);
    ResetGame();
    DataManager::Instance().gameData().isFirstUpgrade = true;
    // Runs 0.2 s later, after isHome has been cleared below.
    Invoke("SkillPanelShow", 0.2f, [this] { SkillPanelShow(); });
    isHome = false;
    cameraGlide_.Arrive(move);
  } else {
    Log::Info("카메라 플레이 > 홈으로 이동!");
    co_await MoveCamera(playCamera, homeCamera, playFieldOfView, cameraSize, Curve::Logarithmic);
    HomePanel->SetActive(true);
    // Set only after the glide, so an overtaken trip home leaves it false.
    isHome = true;
    cameraGlide_.Arrive(move);
  }
}

gf::Task GameManager::RotateCamera2() {
  const unsigned move = cameraGlide_.Begin();
  co_await cameraGlide_.EndsWhenOvertaken(move);
  AskLoadGamePanel->SetActive(false);
  co_await MoveCamera(homeCamera, playCamera, cameraSize, playFieldOfView, Curve::Logarithmic);
  co_await gf::WaitSeconds{0.5f};
  ToggleUI(true);
  // Takes the place of the new-game path's ResetGame and first skill choice.
  PlayLoadGame();
  cameraGlide_.Arrive(move);
}
