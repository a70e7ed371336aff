// What every change of screen does with the camera: one glide of the rendering camera between
// the screens' reference poses on the moves' shared clock, and the play view taken at once when
// a game begins without a glide.
#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/render.h"

gf::Task GameManager::MoveCamera(gf::GameObject* from, gf::GameObject* to, float fromFov,
                                 float toFov, Curve curve) {
  co_await CameraGlide::Glide(*mainCamera, *from, *to, fromFov, toFov, curve, timeCount);
  // Arriving in play: shakes from now on come back here.
  if (to == playCamera) CameraController::Instance().originPos = playCamera->position();
}

void GameManager::ArriveInPlayView() {
  isHome = false;
  GameData& data = DataManager::Instance().gameData();
  if (cameraGlide_.BetweenScreens() || data.isWarpStart) {
    cameraGlide_.Arrive(cameraGlide_.Begin());  // overtakes the glide that runs
    data.isWarpStart = false;
    for (gf::GameObject* o :
         {HomePanel, AskLoadGamePanel, Warp, AskOneMoreSkillPanel, RefreshTip, ResetSkillBtn})
      o->SetActive(false);
    ToggleUI(true);
  }
  // A new game opens in the standard view, as one started from home does: its first skill
  // choice is made there, whichever view the last game ended in.
  CameraGlide::Pose(*mainCamera, *playCamera, *playCamera, playFieldOfView, playFieldOfView, 1);
  CameraController::Instance().originPos = playCamera->position();
}

void GameManager::ToggleCamera(bool home) {
  if (home) return;
  playCamera->SetPosition(playPosition);
  playCamera->SetEulerAngles(playRotation);
  if (auto* camera = playCamera->GetComponent<gf::CameraComponent>())
    camera->fieldOfView = playFieldOfView;
}
