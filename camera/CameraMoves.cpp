// The camera moves between screens. Each is a frame task of the game controller that glides the
// rendering camera from one reference pose to another in scaled game time, then switches on the
// screen it leads to. There is one camera: a new move ends the one that runs, so the screen it
// leads to is the one the player asked for last (home after play, however quick the presses).
#include <algorithm>
#include <cmath>

#include "camera/CameraController.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/render.h"
#include "services/ADManager.h"
#include "shooting/BallPoolManager.h"
#include "skills/SkillManager.h"
#include "stage/CubeProducer.h"

using gf::Log;

namespace {

constexpr float kFallbackFov = 60;  // for a reference pose without a camera of its own

float Progress(float t, int curve) {
  switch (curve) {
    case 0:
      return std::log(1 + t) / std::log(2.5f);  // logarithmic: fast, then settling
    case 1:
      return std::sqrt(2 * t);
    default:
      return std::sqrt(3 * t);
  }
}

float FovOf(const gf::GameObject* camera) {
  const auto* c = camera->GetComponent<gf::CameraComponent>();
  return c ? c->fieldOfView : kFallbackFov;
}

void SetFov(gf::GameObject* camera, float fov) {
  if (auto* c = camera->GetComponent<gf::CameraComponent>()) c->fieldOfView = fov;
}

}  // namespace

gf::Task GameManager::MoveCamera(unsigned move, gf::GameObject* from, gf::GameObject* to,
                                 float fromFov, float toFov, Curve curve) {
  timeCount = 0;
  bool done = false;
  while (!done && !IsOvertaken(move)) {
    float p = Progress(timeCount, static_cast<int>(curve));
    if (p >= 1) {
      p = 1;
      done = true;
    }
    // Reference poses are read anew each frame, so a reference that moves is followed.
    PoseCameraBetween(from, to, fromFov, toFov, p);
    timeCount += clock().deltaTime;
    co_await gf::NextFrame{};
  }
  // Arriving in play: shakes from now on come back here.
  if (done && to == playCamera) CameraController::Instance().originPos = playCamera->position();
}

void GameManager::PoseCameraBetween(gf::GameObject* from, gf::GameObject* to, float fromFov,
                                    float toFov, float p) {
  mainCamera->SetRotation(gf::Slerp(from->rotation(), to->rotation(), p));
  mainCamera->SetPosition(gf::Slerp(from->position(), to->position(), p));
  const float a = fromFov < 0 ? FovOf(from) : fromFov;
  const float b = toFov < 0 ? FovOf(to) : toFov;
  SetFov(mainCamera, a + (b - a) * p);
}

gf::Task GameManager::RotateCamera() {
  const unsigned move = BeginCameraMove();
  if (isHome) {
    HomePanel->SetActive(false);
    co_await MoveCamera(move, homeCamera, playCamera, cameraSize, playFieldOfView,
                        Curve::Logarithmic);
    if (IsOvertaken(move)) co_return;
    co_await gf::WaitSeconds{0.5f};
    if (IsOvertaken(move)) co_return;
    ToggleUI(true);
    ResetGame();
    DataManager::Instance().gameData().isFirstUpgrade = true;
    Invoke("SkillPanelShow", 0.2f, [this] { SkillPanelShow(); });
    isHome = false;
    EndCameraMove(move);
  } else {
    Log::Info("카메라 플레이 > 홈으로 이동!");
    co_await MoveCamera(move, playCamera, homeCamera, playFieldOfView, cameraSize,
                        Curve::Logarithmic);
    if (IsOvertaken(move)) co_return;
    HomePanel->SetActive(true);
    isHome = true;
    EndCameraMove(move);
  }
}

gf::Task GameManager::RotateCamera2() {
  const unsigned move = BeginCameraMove();
  AskLoadGamePanel->SetActive(false);
  co_await MoveCamera(move, homeCamera, playCamera, cameraSize, playFieldOfView,
                      Curve::Logarithmic);
  if (IsOvertaken(move)) co_return;
  co_await gf::WaitSeconds{0.5f};
  if (IsOvertaken(move)) co_return;
  ToggleUI(true);
  PlayLoadGame();
  EndCameraMove(move);
}

gf::Task GameManager::RotateCamera3() {
  const unsigned move = BeginCameraMove();
  if (isHome) {
    HomePanel->SetActive(false);
    isHome = false;
    co_await MoveCamera(move, homeCamera, turretCamera, cameraSize, -1, Curve::RootOf2t);
    if (IsOvertaken(move)) co_return;
    co_await gf::WaitSeconds{0.2f};
    if (IsOvertaken(move)) co_return;
    ToggleTurretUI(true);
    EndCameraMove(move);
  } else {
    ToggleTurretUI(false);
    isHome = true;
    co_await MoveCamera(move, turretCamera, homeCamera, -1, cameraSize, Curve::RootOf2t);
    if (IsOvertaken(move)) co_return;
    HomePanel->SetActive(true);
    EndCameraMove(move);
  }
}

gf::Task GameManager::RotateCamera4() {
  const unsigned move = BeginCameraMove();
  ToggleWarpUI(false);
  co_await MoveCamera(move, playCamera, warpCamera, -1, -1, Curve::RootOf3t);
  if (IsOvertaken(move)) co_return;
  GameData& data = DataManager::Instance().gameData();
  data.isWarpStart = true;
  Warp->SetActive(true);
  co_await gf::WaitSeconds{0.8f};
  if (IsOvertaken(move)) co_return;
  SkillPanel->SetActive(true);
  if (auto* animator = SkillPanel->GetComponentInChildren<gf::Animator>())
    animator->SetBool("open", true);
  co_await gf::WaitSeconds{1};
  if (IsOvertaken(move)) co_return;
  EndCameraMove(move);  // in the skill view, which isWarpStart tells from now on
  if (isResetSkill) co_return;
  ResetSkillBtn->SetActive(true);
  const GameData& now = DataManager::Instance().gameData();
  if (now.currentWave == 5 && now.BestScore <= 5) RefreshTip->SetActive(true);
}

gf::Task GameManager::RotateCamera5() {
  const unsigned move = BeginCameraMove();
  Log::Info("warp > play");
  PausePanel->SetActive(false);
  ResumeButton->SetActive(false);
  PauseButton->SetActive(true);
  RefreshTip->SetActive(false);
  GameData& data = DataManager::Instance().gameData();
  data.isWarpStart = false;
  Warp->SetActive(false);
  LeaveSkillChoice();
  co_await MoveCamera(move, warpCamera, playCamera, -1, -1, Curve::RootOf3t);
  if (IsOvertaken(move)) co_return;
  // A continue that began with this skill choice resumes the game now that play is in view.
  if (ADManager::Instance().isADContinue) StartTask(ContinueGame(0.2f));
  ToggleWarpUI(true);
  EndCameraMove(move);
}

gf::Task GameManager::RotateCamera6() {
  const unsigned move = BeginCameraMove();
  ToggleWarpUI(false);
  co_await MoveCamera(move, playCamera, warpCamera, -1, -1, Curve::RootOf3t);
  if (IsOvertaken(move)) co_return;
  DataManager::Instance().gameData().isWarpStart = true;
  Warp->SetActive(true);
  if (DataManager::Instance().gameData().oneMoreSkill) {
    co_await gf::WaitSeconds{0.8f};
    if (IsOvertaken(move)) co_return;
    StartTask(ShowAlert("Max Level"));
    maxLevelAlertUp_ = true;
    skillPannelOnCheck = false;
    ballPoolManager->ShootBallStart();  // the panel that opened this view stopped the volley
  }
  // The player answers the one-more-skill question on its panel, which sets the flag. Once the
  // extra skill is granted, its cards stand in for the question until the pick.
  while (!DataManager::Instance().gameData().oneMoreSkill) {
    AskOneMoreSkillPanel->SetActive(!SkillManager::Instance().CardsAwaitPick());
    co_await gf::NextFrame{};
    if (IsOvertaken(move)) {
      // The question is this move's: the newer one asks again if it needs to.
      AskOneMoreSkillPanel->SetActive(false);
      co_return;
    }
  }
  AskOneMoreSkillPanel->SetActive(false);
  GameData& data = DataManager::Instance().gameData();
  data.isWarpStart = false;
  Warp->SetActive(false);
  data.isCubeProduce = true;
  isMissileSound = true;  // on the way back to play, as from a choice below the top level
  cubeProducer->CubeProduceStart();
  co_await MoveCamera(move, warpCamera, playCamera, -1, -1, Curve::RootOf3t);
  if (IsOvertaken(move)) co_return;
  Frame->SetActive(true);
  ToggleWarpUI(true);
  EndCameraMove(move);
}

void GameManager::ArriveInPlayView() {
  isHome = false;
  GameData& data = DataManager::Instance().gameData();
  if (CameraBetweenScreens() || data.isWarpStart) {
    EndCameraMove(BeginCameraMove());  // overtakes the glide that runs
    data.isWarpStart = false;
    for (gf::GameObject* o :
         {HomePanel, AskLoadGamePanel, Warp, AskOneMoreSkillPanel, RefreshTip, ResetSkillBtn})
      o->SetActive(false);
    ToggleUI(true);
  }
  // A new game opens in the standard view, as one started from home does: its first skill
  // choice is made there, whichever view the last game ended in.
  PoseCameraBetween(playCamera, playCamera, playFieldOfView, playFieldOfView, 1);
  CameraController::Instance().originPos = playCamera->position();
}

void GameManager::ToggleCamera(bool home) {
  if (home) return;
  playCamera->SetPosition(playPosition);
  playCamera->SetEulerAngles(playRotation);
  SetFov(playCamera, playFieldOfView);
}
