// The controller of the whole game: home, play, pause, game over and continue; the flags through
// which the subsystems coordinate; the camera moves between screens.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace gf {
class AudioSource;
class Animator;
}  // namespace gf
class BallPoolManager;
struct GameData;
class CubeProducer;
class Tracing;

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

  // ---- Scene references (set by the scene) ----
  gf::GameObject* StartCube = nullptr;
  gf::GameObject* Line = nullptr;
  gf::GameObject* Line2 = nullptr;
  gf::GameObject* Sun = nullptr;
  gf::GameObject* Frame = nullptr;
  gf::GameObject* Joystick = nullptr;
  gf::GameObject* BestScore = nullptr;  // label; not the record's field of the same name
  gf::GameObject* Wave = nullptr;       // label
  gf::GameObject* BestScoreText = nullptr;
  gf::GameObject* BestScoreTitle = nullptr;
  gf::GameObject* WaveText = nullptr;
  gf::GameObject* WaveTitle = nullptr;
  gf::GameObject* SoundButton = nullptr;
  gf::GameObject* PauseButton = nullptr;
  gf::GameObject* HomePanel = nullptr;
  gf::GameObject* AskLoadGamePanel = nullptr;
  gf::GameObject* SkillPanel = nullptr;
  gf::GameObject* ResetSkillBtn = nullptr;
  gf::GameObject* PausePanel = nullptr;
  gf::GameObject* ResumeButton = nullptr;
  gf::GameObject* HistoryPanel = nullptr;
  gf::GameObject* GameOverPannel = nullptr;
  gf::GameObject* RestartButton = nullptr;
  gf::GameObject* ContinueButton = nullptr;
  gf::GameObject* HomeButton = nullptr;
  gf::GameObject* AskOneMoreSkillPanel = nullptr;
  gf::GameObject* AlertPanel = nullptr;
  gf::GameObject* AlertPanel2 = nullptr;
  gf::GameObject* textBossAlert = nullptr;
  gf::GameObject* KillBossTip = nullptr;
  gf::GameObject* RefreshTip = nullptr;
  gf::GameObject* PauseTip = nullptr;
  gf::GameObject* SkillTip = nullptr;
  gf::GameObject* Arrow1 = nullptr;
  gf::GameObject* Arrow2 = nullptr;
  gf::GameObject* Arrow3 = nullptr;
  gf::GameObject* BallPowerT = nullptr;
  gf::GameObject* BallHpT = nullptr;
  gf::GameObject* Warp = nullptr;
  gf::GameObject* AlertSkin = nullptr;
  gf::GameObject* AlertSkin2 = nullptr;
  // The collection: one turret model per turret index (second child: the muzzle), its light,
  // and the two panels.
  std::vector<gf::GameObject*> Shooters;
  gf::GameObject* ShooterSpotLight = nullptr;
  gf::GameObject* SkinPanel = nullptr;
  gf::GameObject* TurretPanel = nullptr;
  gf::GameObject* AskReviewPannel = nullptr;
  std::string packageIdentifier;  // the game's page in the app store
  gf::Animator* anim_Spaceship = nullptr;
  // Cameras: the one that renders, and the reference poses it moves between.
  gf::GameObject* mainCamera = nullptr;
  gf::GameObject* homeCamera = nullptr;
  gf::GameObject* playCamera = nullptr;
  gf::GameObject* warpCamera = nullptr;
  gf::GameObject* turretCamera = nullptr;
  gf::GameObject* playCamera1 = nullptr;
  gf::GameObject* playCamera2 = nullptr;
  gf::GameObject* playCamera3 = nullptr;
  gf::GameObject* playCamera4 = nullptr;
  glm::vec3 playPosition{0};
  glm::vec3 playRotation{0};
  BallPoolManager* ballPoolManager = nullptr;  // the turret's volley
  Tracing* tracing = nullptr;                  // the aim line on StartCube
  // Found by name at start.
  CubeProducer* cubeProducer = nullptr;
  gf::GameObject* BallContainer = nullptr;

  // ---- Run-time state ----
  bool isGameOver = false;
  bool GameIsPaused = false;
  bool pauseControl = false;
  bool isADPlaying = false;
  bool skillPannelOnCheck = false;
  bool isHome = true;
  bool timeStopCheck = false;
  bool isTimeStopCube = false;
  bool isBombCube = false;
  bool isKingRemained = false;
  bool isResetSkill = false;
  bool isOneMoreSkill = false;
  bool continuegameControl = false;
  bool isTriggerd1 = false;
  bool isMissileSound = true;
  bool isAlreadyCubeProduce = false;
  bool isAlreadyBallProduce = false;
  bool isReviewTriggered = false;
  bool bPaused = false;
  float CubeVelocity = 0;
  glm::vec3 direction{0, 0, -1};
  float timeCount = 0;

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
  void ContinueGameStart(float delayTime) { StartTask(ContinueGame(delayTime)); }
  void PlayLoadGame();
  void ToggleUI(bool onOff);
  void SkillPanelShow();
  void ShowAlertStart(std::string info) { StartTask(ShowAlert(std::move(info))); }
  void ShowAlert2Start(std::string info) { StartTask(ShowAlert2(std::move(info))); }
  void BossAlertStart() { StartTask(BossAlert()); }
  void GameOver();
  // The game-over screen goes: its panel, its controls and the review prompt it brought up.
  void HidePlayEndControls();
  void StopGame();
  // The best score to the cloud copy.
  void SaveUserData();
  // The number of the game in play; a restart, a loaded game and going home each change it, a
  // continue keeps it.
  unsigned CurrentGame() const { return gameRun_; }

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

  // ---- Skins and turrets (collection/CollectionControls.cpp) ----
  void SelectBallSkin(int index);
  void SelectTurret(int index);
  void SetTurret();
  void OpenSkinPanel();
  void OpenTurretPanel();
  void CloseSkinAndTurretPanel();
  void ToggleTurretUI(bool onOff);

  // ---- Camera moves (camera/CameraMoves.cpp) ----
  gf::Task RotateCamera();
  gf::Task RotateCamera2();
  gf::Task RotateCamera3();
  gf::Task RotateCamera4();
  gf::Task RotateCamera5();
  gf::Task RotateCamera6();
  void ToggleCamera(bool home);

  // ---- Play views (camera/Views.cpp): controls of the pause menu ----
  void changeView0() { StartTask(ChangeViewCamera0()); }
  void changeView1() { StartTask(ChangeViewCamera1()); }
  void changeView2() { StartTask(ChangeViewCamera2()); }
  void changeView3() { StartTask(ChangeViewCamera3()); }
  void changeView4() { StartTask(ChangeViewCamera4()); }
  gf::Task ChangeViewCamera0() { return ChangeViewCamera(playCamera); }
  gf::Task ChangeViewCamera1() { return ChangeViewCamera(playCamera1); }
  gf::Task ChangeViewCamera2() { return ChangeViewCamera(playCamera2); }
  gf::Task ChangeViewCamera3() { return ChangeViewCamera(playCamera3); }
  gf::Task ChangeViewCamera4() { return ChangeViewCamera(playCamera4); }
  // Shows or hides the pause button around the glides into and out of the skill view.
  void ToggleWarpUI(bool onOff);

  // ---- Engine callbacks ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  enum class Curve { Logarithmic, RootOf2t, RootOf3t };
  // One camera move of `mainCamera` between two reference poses; ends with the camera exactly
  // at the `to` pose. A field of view below zero means "the camera's own".
  gf::Task MoveCamera(unsigned move, gf::GameObject* from, gf::GameObject* to, float fromFov,
                      float toFov, Curve curve);
  // Each camera move takes a new number as it starts; a move whose number is no longer the
  // latest has been overtaken by a newer one and ends at its next step.
  unsigned BeginCameraMove() { return ++cameraMoveRun_; }
  bool IsOvertaken(unsigned move) const { return move != cameraMoveRun_; }
  // A move that has reached its screen says so; until then the camera is between screens.
  void EndCameraMove(unsigned move) { cameraMoveDone_ = move; }
  bool CameraBetweenScreens() const { return cameraMoveDone_ != cameraMoveRun_; }
  // Ends any glide and the skill view, and puts the camera and the play controls in place.
  void ArriveInPlayView();
  // What every way back to play from a skill choice does before play is in view.
  void LeaveSkillChoice();
  void LeaveForNewGame();
  void DropPendingSkillChoices();
  // Hides every panel, tip and marker of play that is not part of the game-over or pause screens.
  void HidePlayScreens();
  void HideBossAlert();
  // One frame of a glide: the camera at progress p between two reference poses.
  void PoseCameraBetween(gf::GameObject* from, gf::GameObject* to, float fromFov, float toFov,
                         float p);
  gf::Task ChangeViewCamera(gf::GameObject* view);
  void ShowPlayObjects();
  void ApplyTurretStartingSkills(int turret);
  void ResetWaveCounters(GameData& data) const;
  void RefreshPauseLabels();
  void SetTimeScale(float scale);

  gf::AudioSource* sound_ = nullptr;
  unsigned cameraMoveRun_ = 0;
  unsigned cameraMoveDone_ = 0;
  // The alert panel shows the top level's "Max Level", which is of play and goes at home; the
  // new-skin alerts on the same panel belong to home too.
  bool maxLevelAlertUp_ = false;
  // Raised by every start and stop of a game: a continue or time stop that waits across one
  // belongs to a game that is gone.
  unsigned gameRun_ = 0;
  unsigned timeStopRun_ = 0;  // raised by every time stop
};
