// The controller of the whole game: home, play, pause, game over and continue; the flags through
// which the subsystems coordinate; the camera moves between screens.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "camera/CameraGlide.h"
#include "platform/scene.h"

namespace gf {
class AudioSource;
class Animator;
}  // namespace gf
class BallPoolManager;
struct GameData;
class CubeProducer;
class Tracing;

// X(type, name, need): the references the scene sets, in the order the start-up check reports a
// missing one. A Required one missing stops the game at start; the Optional ones serve moves and
// prompts that the scene may leave out. `BestScore` and `Wave` are labels, not the record's fields
// of the same names; `mainCamera` renders and the other cameras are the reference poses it moves
// between; `ballPoolManager` is the turret's volley and `tracing` the aim line on StartCube.
#define GAME_MANAGER_REFERENCES(X)                  \
  X(gf::GameObject, StartCube, Required)            \
  X(gf::GameObject, Line, Required)                 \
  X(gf::GameObject, Line2, Required)                \
  X(gf::GameObject, Sun, Required)                  \
  X(gf::GameObject, Frame, Required)                \
  X(gf::GameObject, Joystick, Required)             \
  X(gf::GameObject, BestScore, Required)            \
  X(gf::GameObject, Wave, Required)                 \
  X(gf::GameObject, BestScoreText, Required)        \
  X(gf::GameObject, BestScoreTitle, Required)       \
  X(gf::GameObject, WaveText, Required)             \
  X(gf::GameObject, WaveTitle, Required)            \
  X(gf::GameObject, SoundButton, Required)          \
  X(gf::GameObject, PauseButton, Required)          \
  X(gf::GameObject, HomePanel, Required)            \
  X(gf::GameObject, AskLoadGamePanel, Required)     \
  X(gf::GameObject, SkillPanel, Required)           \
  X(gf::GameObject, ResetSkillBtn, Required)        \
  X(gf::GameObject, PausePanel, Required)           \
  X(gf::GameObject, ResumeButton, Required)         \
  X(gf::GameObject, HistoryPanel, Required)         \
  X(gf::GameObject, GameOverPannel, Required)       \
  X(gf::GameObject, RestartButton, Required)        \
  X(gf::GameObject, ContinueButton, Required)       \
  X(gf::GameObject, HomeButton, Required)           \
  X(gf::GameObject, AskOneMoreSkillPanel, Required) \
  X(gf::GameObject, AlertPanel, Required)           \
  X(gf::GameObject, AlertPanel2, Required)          \
  X(gf::GameObject, textBossAlert, Required)        \
  X(gf::GameObject, KillBossTip, Required)          \
  X(gf::GameObject, RefreshTip, Required)           \
  X(gf::GameObject, PauseTip, Required)             \
  X(gf::GameObject, SkillTip, Required)             \
  X(gf::GameObject, Arrow1, Required)               \
  X(gf::GameObject, Arrow2, Required)               \
  X(gf::GameObject, Arrow3, Required)               \
  X(gf::GameObject, BallPowerT, Required)           \
  X(gf::GameObject, BallHpT, Required)              \
  X(gf::GameObject, Warp, Required)                 \
  X(gf::GameObject, mainCamera, Required)           \
  X(gf::GameObject, AlertSkin, Required)            \
  X(gf::GameObject, AlertSkin2, Required)           \
  X(gf::GameObject, homeCamera, Required)           \
  X(gf::GameObject, playCamera, Required)           \
  X(gf::GameObject, warpCamera, Required)           \
  X(gf::GameObject, turretCamera, Required)         \
  X(gf::Animator, anim_Spaceship, Required)         \
  X(BallPoolManager, ballPoolManager, Required)     \
  X(Tracing, tracing, Required)                     \
  X(gf::GameObject, SkinPanel, Required)            \
  X(gf::GameObject, TurretPanel, Required)          \
  X(gf::GameObject, ShooterSpotLight, Required)     \
  X(gf::GameObject, playCamera1, Optional)          \
  X(gf::GameObject, playCamera2, Optional)          \
  X(gf::GameObject, playCamera3, Optional)          \
  X(gf::GameObject, playCamera4, Optional)          \
  X(gf::GameObject, AskReviewPannel, Optional)

// X(type, name, initial, atStart): the flags through which the subsystems coordinate, in the order
// the runner's state reports them (and `set game.NAME` changes them). The ResetAtStart ones go back
// to their initial value when the controller starts, whatever was set before its first frame.
#define GAME_MANAGER_STATE(X)                               \
  X(bool, isGameOver, false, KeptAtStart)                   \
  X(bool, isTimeStopCube, false, KeptAtStart)               \
  X(bool, isBombCube, false, KeptAtStart)                   \
  X(bool, timeStopCheck, false, ResetAtStart)               \
  X(bool, isKingRemained, false, ResetAtStart)              \
  X(bool, skillPannelOnCheck, false, ResetAtStart)          \
  X(bool, isADPlaying, false, ResetAtStart)                 \
  X(bool, continuegameControl, false, KeptAtStart)          \
  X(bool, isTriggerd1, false, KeptAtStart)                  \
  X(bool, isMissileSound, true, ResetAtStart)               \
  X(bool, isResetSkill, false, ResetAtStart)                \
  X(bool, isOneMoreSkill, false, ResetAtStart)              \
  X(bool, isAlreadyCubeProduce, false, ResetAtStart)        \
  X(bool, isAlreadyBallProduce, false, ResetAtStart)        \
  X(bool, GameIsPaused, false, KeptAtStart)                 \
  X(bool, pauseControl, false, ResetAtStart)                \
  X(bool, isHome, true, KeptAtStart)                        \
  X(bool, isReviewTriggered, false, ResetAtStart)           \
  X(bool, bPaused, false, KeptAtStart)                      \
  X(float, CubeVelocity, 0, KeptAtStart)                    \
  X(glm::vec3, direction, glm::vec3(0, 0, -1), KeptAtStart) \
  X(float, timeCount, 0, KeptAtStart)

class GameManager : public gf::Behaviour {
 public:
  static GameManager& Instance();

  // ---- Settings (set by the scene) ----
  int stageConvertCriteria = 10;  // cube productions per wave
  float cameraSize = 120.8f;      // field of view of the home view
  // Field of view of the play pose, which the glides between home and play end or start at.
  float playFieldOfView = 60;
  float defaultProduceTerm = 0;
  float defaultCubeVelocity = 0;
  std::string playClip;

  // ---- Scene references (set by the scene; the list is above the class) ----
#define X(type, name, need) type* name = nullptr;
  GAME_MANAGER_REFERENCES(X)
#undef X
  // The collection: one turret model per turret index (second child: the muzzle).
  std::vector<gf::GameObject*> Shooters;
  std::string packageIdentifier;  // the game's page in the app store
  glm::vec3 playPosition{0};
  glm::vec3 playRotation{0};
  // Found by name at start.
  CubeProducer* cubeProducer = nullptr;
  gf::GameObject* BallContainer = nullptr;

  // ---- Run-time state (the list is above the class) ----
#define X(type, name, initial, atStart) type name = initial;
  GAME_MANAGER_STATE(X)
#undef X

  // ---- Controls ----
  void Play();
  void LoadPlay();
  void NewPlay();
  void Restart();
  void Restart_AutoShowAd();
  void GoHome();
  void CallPauseMenu();
  void Resume();
  void Shoot();
  void Quit();

  // ---- Called by other subsystems ----
  void ResetGame();
  void ContinueGameStart(float delayTime) {
    StartTask(ContinueGame(delayTime));
  }
  // Which game is played: raised by every start and stop of one, not by a continue.
  unsigned gameRun() const {
    return gameRun_;
  }
  void PlayLoadGame();
  void ToggleUI(bool onOff);
  void SkillPanelShow();
  void ShowAlertStart(std::string info) {
    StartTask(ShowAlert(std::move(info)));
  }
  void ShowAlert2Start(std::string info) {
    StartTask(ShowAlert2(std::move(info)));
  }
  void BossAlertStart() {
    StartTask(BossAlert());
  }
  void GameOver();
  // The game-over screen goes: its panel, its controls and the review prompt it brought up.
  void HidePlayEndControls();
  void StopGame();
  // The best score to the cloud copy.
  void SaveUserData();
  // The number of the game in play; a restart, a loaded game and going home each change it, a
  // continue keeps it.
  unsigned CurrentGame() const {
    return gameRun_;
  }

  // ---- Review prompt (game/ReviewPrompt.cpp) ----
  void OpenAskReviewPannel();
  void RateLinkOpen();
  void CloseAskReviewPannel();

  // Frame tasks.
  gf::Task ContinueGame(float delayTime);
  gf::Task ResetCubeVelocity();
  gf::Task BombEffect();
  gf::Task ShowAlert(std::string info);
  gf::Task ShowAlert2(std::string info);
  gf::Task BossAlert();

  // ---- Waves, best score and milestones (game/Waves.cpp) ----
  void StageManager();
  int CalculateBestScore();
  void GetBallSkin(int index);
  // Into (true) or out of (false) the skill-choice view between waves.
  void WarpControl(bool isWarp);
  // The skill-choice view from the top level on, where no skill is offered.
  void WarpControlMaxLv();
  // A between-wave choice with nothing to offer: play goes on at once, with no warp view.
  void GoOnWithoutSkillChoice();

  // ---- Skins and turrets (game/SkinsAndTurrets.cpp) ----
  void SelectBallSkin(int index);
  void SelectTurret(int index);
  void SetTurret();
  void OpenSkinPanel();
  void OpenTurretPanel();
  void CloseSkinAndTurretPanel();
  void ToggleTurretUI(bool onOff);

  // ---- Camera moves: each glides the camera to another screen and then switches it on ----
  // Home to play for a new game while isHome is set, else play back to home
  // (game/HomeAndPlayMoves.cpp).
  gf::Task RotateCamera();
  // Home to play for the saved game in progress (game/HomeAndPlayMoves.cpp).
  gf::Task RotateCamera2();
  // Home to the turret selection while isHome is set, else back home (game/SkinsAndTurrets.cpp).
  gf::Task RotateCamera3();
  // Play to the skill choice between waves (game/SkillChoiceMoves.cpp).
  gf::Task RotateCamera4();
  // The skill choice between waves back to play (game/SkillChoiceMoves.cpp).
  gf::Task RotateCamera5();
  // At the top level: play to the warp view, where one more skill may be asked for, and back
  // to play (game/SkillChoiceMoves.cpp).
  gf::Task RotateCamera6();
  // Leaving home (false): the play camera at its place (game/ScreenMoves.cpp).
  void ToggleCamera(bool home);
  // Shows or hides the pause button around the glides into and out of the skill view.
  void ToggleWarpUI(bool onOff);

  // ---- Play views (game/PlayViews.cpp): controls of the pause menu ----
  void changeView0() {
    StartTask(ChangeViewCamera0());
  }
  void changeView1() {
    StartTask(ChangeViewCamera1());
  }
  void changeView2() {
    StartTask(ChangeViewCamera2());
  }
  void changeView3() {
    StartTask(ChangeViewCamera3());
  }
  void changeView4() {
    StartTask(ChangeViewCamera4());
  }
  gf::Task ChangeViewCamera0() {
    return ChangeViewCamera(playCamera);
  }
  gf::Task ChangeViewCamera1() {
    return ChangeViewCamera(playCamera1);
  }
  gf::Task ChangeViewCamera2() {
    return ChangeViewCamera(playCamera2);
  }
  gf::Task ChangeViewCamera3() {
    return ChangeViewCamera(playCamera3);
  }
  gf::Task ChangeViewCamera4() {
    return ChangeViewCamera(playCamera4);
  }

  // ---- Engine callbacks ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  using Curve = CameraGlide::Curve;
  // One glide of `mainCamera` between two reference poses on `timeCount`, ending with the camera
  // exactly at the `to` pose. A field of view below zero means "the camera's own". Run only in a
  // move that ends when overtaken.
  gf::Task MoveCamera(gf::GameObject* from, gf::GameObject* to, float fromFov, float toFov,
                      Curve curve);
  // Ends any glide and the skill view, and puts the camera and the play controls in place.
  void ArriveInPlayView();
  // What every way back to play from a skill choice does before play is in view.
  void LeaveSkillChoice();
  void LeaveForNewGame();
  void DropPendingSkillChoices();
  // Hides every panel, tip and marker of play that is not part of the game-over or pause screens.
  void HidePlayScreens();
  void HideBossAlert();
  gf::Task ChangeViewCamera(gf::GameObject* view);
  void ShowPlayObjects();
  void ApplyTurretStartingSkills(int turret);
  void ResetWaveCounters(GameData& data) const;
  void RefreshPauseLabels();
  void SetTimeScale(float scale);

  gf::AudioSource* sound_ = nullptr;
  // Which camera move holds the camera, and whether it has reached its screen.
  CameraGlide cameraGlide_;
  // The alert panel shows the top level's "Max Level", which is of play and goes at home; the
  // new-skin alerts on the same panel belong to home too.
  bool maxLevelAlertUp_ = false;
  // Raised by every start and stop of a game: a continue or time stop that waits across one
  // belongs to a game that is gone.
  unsigned gameRun_ = 0;
  unsigned timeStopRun_ = 0;  // raised by every time stop
};
