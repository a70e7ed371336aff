#include "game/GameManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game/DataManager.h"
#include "game/SceneObjects.h"
#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/render.h"
#include "platform/saturating.h"
#include "services/ADManager.h"
#include "services/GPGSManager.h"
#include "shooting/BallBase.h"
#include "shooting/BallPoolManager.h"
#include "shooting/Layers.h"
#include "shooting/Tracing.h"
#include "skills/SkillManager.h"
#include "stage/CubeProducer.h"

using gf::Log;

namespace {
// The columns of the controller's lists (game/GameManager.h).
enum class Need { Required, Optional };
enum class AtStart { ResetAtStart, KeptAtStart };
}  // namespace

GameManager& GameManager::Instance() {
  return gf::Scene::Current().Instance<GameManager>("Game Manager");
}

// ---- Start-up ----

void GameManager::Awake() {
  scene().clock().targetFrameRate = 60;
}

void GameManager::Start() {
#define X(type, name, need)                   \
  if constexpr (Need::need == Need::Required) \
    if (!name) FailConfiguration("Game Manager", #name);
  GAME_MANAGER_REFERENCES(X)
#undef X
#define X(type, name, initial, atStart) \
  if constexpr (AtStart::atStart == AtStart::ResetAtStart) name = initial;
  GAME_MANAGER_STATE(X)
#undef X
  sound_ = gameObject().GetComponent<gf::AudioSource>();
  anim_Spaceship->SetBool("isHome", true);
  gf::GameObject* producer = scene().FindAny("CubeProducer");
  cubeProducer = producer ? producer->GetComponent<CubeProducer>() : nullptr;
  if (!cubeProducer) FailConfiguration("Game Manager", "CubeProducer");
  BallContainer = scene().FindAny("BallContainer");
  const int ballLayer = Layers::NameToLayer("Ball");
  scene().physics().IgnoreLayerCollision(ballLayer, ballLayer);
  DataManager::Instance().gameData();
  SetTurret();
}

// ---- Each frame and each physics step ----

void GameManager::Update() {
  if (scene().input().backPressed) gf::Engine::Current().RequestQuit();
}

void GameManager::FixedUpdate() {
  SetText(BestScore, std::to_string(CalculateBestScore()));
  SetText(Wave, std::to_string(DataManager::Instance().gameData().currentWave));
  StageManager();
  if (isTimeStopCube) {
    isTimeStopCube = false;
    StartTask(ResetCubeVelocity());
  }
  if (isBombCube) {
    isBombCube = false;
    StartTask(BombEffect());
  }
  const gf::Input& input = scene().input();
  if (input.touchCount > 0) {
    const float x = input.joystick.x * 0.95f;
    direction = glm::vec3(-x, 0, -std::sqrt(1 - x * x));
  }
}

// ---- Starting a game ----

void GameManager::Play() {
  GameData& data = DataManager::Instance().gameData();
  Log::Info("플레이 횟수:" + std::to_string(data.numPlayCount));
  // Despite its name, isHome is true from here on during play and false once GoHome has run. Both
  // methods start the same RotateCamera task, so set the flag before starting it.
  isHome = true;
  // Lets OnApplicationPause open the pause menu; GoHome lowers it again.
  pauseControl = true;
  anim_Spaceship->SetBool("isHome", false);
  if (sound_) {
    sound_->clip = playClip;
    sound_->Play();
  }
  Sun->SetActive(true);
  ADManager::Instance().ShowBanner();
  tracing->isTracingOn = true;
  // Counted before the branch below, so a press on play counts once whether the player then loads
  // the old game or starts a new one. NewPlay and LoadPlay therefore leave the count alone.
  gf::SatIncrement(data.numPlayCount);
  // A game left in wave 1 is not worth offering: with currentWave 1 a new one starts at once, with
  // 2 or more the player is asked. The early return leaves the camera where it is until the answer
  // comes.
  if (data.isGamePlaying && data.currentWave > 1) {
    HomePanel->SetActive(false);
    AskLoadGamePanel->SetActive(true);
    Log::Info("클릭 이어하기 시작");
    return;
  }
  Log::Info("클릭 새 게임 시작");
  StartTask(RotateCamera());
  data.isGamePlaying = true;
}

// Closes the load prompt and sets the camera moving. The wave counters still hold the old game's
// values at this point; ResetGame is what clears them.
void GameManager::NewPlay() {
  anim_Spaceship->SetBool("isHome", false);
  Log::Info("클릭 새 게임 시작");
  GameData& data = DataManager::Instance().gameData();
  data.ADBonusballPower = 0;
  isHome = true;
  StartTask(RotateCamera());
  data.isGamePlaying = true;
  Line->SetActive(true);
  Line2->SetActive(true);
  AskLoadGamePanel->SetActive(false);
  Sun->SetActive(true);
}

// Unlike NewPlay this leaves ADBonusballPower alone, so a bonus saved with the game still counts.
// The wave and row numbers are put back later, in PlayLoadGame.
void GameManager::LoadPlay() {
  isHome = true;
  anim_Spaceship->SetBool("isHome", false);
  StartTask(RotateCamera2());
  DataManager::Instance().gameData().isGamePlaying = true;
  tracing->isTracingOn = true;
  SkillManager::Instance().isLaserAlreadyActed = false;
  Line->SetActive(true);
  Line2->SetActive(true);
  Sun->SetActive(true);
}

void GameManager::PlayLoadGame() {
  GameData& data = DataManager::Instance().gameData();
  Log::Info("Save wave is:" + std::to_string(data.saveWave));
  ++gameRun_;
  data.currentWave = data.saveWave;
  data.generatedNumCube = gf::SatMul(stageConvertCriteria, gf::SatSub(data.saveWave, 1));
  cubeProducer->DestroyAll();
  HidePlayEndControls();
  HideBossAlert();
  ShowPlayObjects();
  SetTimeScale(1);
  isGameOver = false;
  data.isCubeProduce = true;
  SkillManager::Instance().isLaserAlreadyActed = false;
  direction = glm::vec3(0, 0, -1);
  ballPoolManager->ShootBallStart();
  cubeProducer->CubeProduceStart();
  SkillManager::Instance().SetSkillInLoadGame();
}

void GameManager::ResetGame() {
  Log::Info("ResetGame. 변수 초기화 완료!");
  ++gameRun_;
  timeStopCheck = false;
  GameData& data = DataManager::Instance().gameData();
  data.ADBonusballPower = 0;
  cubeProducer->DestroyAll();
  HidePlayEndControls();
  HideBossAlert();
  ShowPlayObjects();
  Joystick->SetActive(true);
  SetTimeScale(1);
  isGameOver = false;
  SkillManager::Instance().isLaserAlreadyActed = false;
  SkillManager::Instance().ResetLv();
  direction = glm::vec3(0, 0, -1);
  CubeVelocity = defaultCubeVelocity;

  ResetWaveCounters(data);
  data.oneMoreSkill = false;
  data.timeStopDuration = 3;
  data.produceLevel = 1;
  data.cubeHPfactor = 1;
  data.KingMobCubeHPfactor = 3;
  ApplyTurretStartingSkills(data.selectedTurret);

  ballPoolManager->ShootBallStart();
  cubeProducer->CubeProduceStart();
}

void GameManager::ApplyTurretStartingSkills(int turret) {
  SkillManager& skills = SkillManager::Instance();
  switch (turret) {
    case 1:
      skills.UpgradeDoubleShot();
      break;
    case 2:
      skills.UpgradeShootSpeed();
      break;
    case 3:
      skills.UpgradeFragileCube();
      break;
    case 4:
      skills.UpgradeGuidedMissile();
      break;
    case 5:
      skills.UpgradeLaser();
      skills.UpgradeProtector();
      break;
    case 6:
      skills.UpgradeBallPower();
      skills.UpgradePassBarrier();
      break;
    default:
      break;  // turret 0, and any index a damaged save may hold, starts bare
  }
}

// Differs from Restart in two steps: it adds to the play count and raises isGamePlaying, which
// GameOver has lowered.
void GameManager::Restart_AutoShowAd() {
  GameData& data = DataManager::Instance().gameData();
  gf::SatIncrement(data.numPlayCount);
  // Must stay ahead of the Invoke below: it cancels pending calls named "SkillPanelShow" and would
  // drop the new game's own first choice as well.
  LeaveForNewGame();
  ResetGame();
  data.isGamePlaying = true;
  data.isFirstUpgrade = true;
  Invoke("SkillPanelShow", 0.2f, [this] { SkillPanelShow(); });
}

void GameManager::Restart() {
  LeaveForNewGame();
  ResetGame();
  DataManager::Instance().gameData().isFirstUpgrade = true;
  // The string is the key DropPendingSkillChoices cancels by, so the two have to be changed
  // together.
  Invoke("SkillPanelShow", 0.2f, [this] { SkillPanelShow(); });
}

// A restart may come from the pause menu at any moment: during a glide, in the skill view, or
// just after a boss died. The new game starts in the play view with no choice of the old one due.
void GameManager::LeaveForNewGame() {
  ArriveInPlayView();
  DropPendingSkillChoices();
  // A continue waiting for the glide back from its skill choice belongs to the old game.
  continuegameControl = false;
  ADManager::Instance().isADContinue = false;
}

// Skill choices asked for and not yet open: a new game's first, the one after a boss, the one
// before a continue, and a refresh's new deal.
void GameManager::DropPendingSkillChoices() {
  CancelInvoke("SkillPanelShow");
  cubeProducer->CancelInvoke("SkillPanelShow");
  ADManager::Instance().CancelInvoke("SkillPanelShow");
  ADManager::Instance().CancelInvoke("CallResetSkills");
}

void GameManager::SkillPanelShow() {
  SkillManager::Instance().TempShow3Skills();
  const GameData& data = DataManager::Instance().gameData();
  // The tips are meant for beginners: first wave, first upgrade and a best score of 5 or less.
  if (data.currentWave == 1 && data.isFirstUpgrade && data.BestScore <= 5) {
    for (gf::GameObject* tip : {PauseTip, SkillTip, Arrow1, Arrow2, Arrow3}) tip->SetActive(true);
  }
}

// ---- Leaving a game ----

void GameManager::StopGame() {
  Log::Info("StopGame. 변수 초기화 완료!");
  // Raised before anything is torn down, so a waiting time stop or continue cannot act on the
  // stopped game.
  ++gameRun_;
  ToggleUI(false);
  cubeProducer->DestroyAll();
  ballPoolManager->ShootBallStop();
  HidePlayEndControls();
  StartCube->SetActive(true);
  Line->SetActive(false);
  Line2->SetActive(false);
  Sun->SetActive(false);
  SetTimeScale(1);
  isGameOver = false;
  SkillManager::Instance().ResetLv();
  direction = glm::vec3(0, 0, -1);
  CubeVelocity = defaultCubeVelocity;

  // Unlike a new game, stopping leaves the production level, the hit-point factors, the time-stop
  // duration and the one-more-skill answer alone: the next new game sets them.
  ResetWaveCounters(DataManager::Instance().gameData());
}

// What both a new game and a stopped one start again from: wave 1, no rows, no continue.
void GameManager::ResetWaveCounters(GameData& data) const {
  // With the wave back at 1, Play finds no game worth resuming and goes straight to a new one.
  data.currentWave = 1;
  data.saveWave = 1;
  data.exNumStage = 1;
  data.isContinued = false;
  data.isCubeProduce = true;
  data.generatedNumCube = 0;
  data.destroyedNumCube = 0;
  data.levelCriteria = 1;
  data.levelCriteria2 = 1;
  data.isLevelCriteriaUp = false;
  data.isLevelCriteriaUp2 = false;
  data.isLevelCriteriaUp3 = false;
  data.isProduceLevelUp = false;
  // The record's own default for this field is 0; a game gets its working value here.
  data.produceTerm = defaultProduceTerm;
}

void GameManager::GoHome() {
  SetTimeScale(1);
  GameIsPaused = false;  // home from the game-over panel may come while the pause flag is up
  GameData& data = DataManager::Instance().gameData();
  data.ADBonusballPower = 0;
  pauseControl = false;
  anim_Spaceship->SetBool("isHome", true);
  data.isGamePlaying = false;
  data.isCubeProduce = false;
  data.isWarpStart = false;  // home from the skill view: the next game's first choice is no warp
  SkillManager::Instance().isLaserAlreadyActed = false;
  isAlreadyBallProduce = false;
  isAlreadyCubeProduce = false;
  skillPannelOnCheck = false;
  continuegameControl = false;
  ADManager::Instance().StopBanner();
  // A time-stop or bomb cube shot just before is acted on at the next physics step, which would
  // be at home.
  isTimeStopCube = false;
  isBombCube = false;
  cubeProducer->CubeProduceStop();
  isHome = false;
  PausePanel->SetActive(false);
  ResumeButton->SetActive(false);
  tracing->isTracingOn = false;
  Line->SetActive(false);
  Line2->SetActive(false);
  Sun->SetActive(false);
  StopGame();
  HidePlayScreens();
  if (maxLevelAlertUp_) AlertPanel->SetActive(false);
  maxLevelAlertUp_ = false;
  // A skill choice asked for just before would open over the home screen.
  DropPendingSkillChoices();
  ADManager::Instance().isADContinue = false;
  StartTask(RotateCamera());
}

void GameManager::HidePlayScreens() {
  // The review prompt left unanswered goes too; it is still offered only once per run.
  for (gf::GameObject* o :
       {SkillPanel, ResetSkillBtn, AskOneMoreSkillPanel, Warp, textBossAlert, KillBossTip,
        RefreshTip, PauseTip, SkillTip, Arrow1, Arrow2, Arrow3, AskReviewPannel})
    o->SetActive(false);
}

void GameManager::Quit() {
  Log::Info("게임 종료");
  gf::Engine::Current().RequestQuit();
}

// ---- Game over and continue ----

void GameManager::GameOver() {
  CubeVelocity = 0;
  // A boss the laser kills after the end must not open a skill choice over this screen.
  cubeProducer->CancelInvoke("SkillPanelShow");
  GameData& data = DataManager::Instance().gameData();
  if (!data.isReviewChecked && !isReviewTriggered) {
    isReviewTriggered = true;
    OpenAskReviewPannel();
  }
  for (gf::GameObject* ball : scene().FindAllWithTag("Ball")) scene().pool().Despawn(*ball);
  // A continue clears the game over at once, so what still waits out its interval would wake
  // into the continued game beside the producers that game starts.
  cubeProducer->EndProduction();
  SkillManager::Instance().EndWeapons();
  isKingRemained = true;
  GameOverPannel->SetActive(true);
  RestartButton->SetActive(true);
  HomeButton->SetActive(true);
  StartCube->SetActive(false);
  ballPoolManager->ShootBallStop();
  Joystick->SetActive(false);
  data.isGamePlaying = false;
  if (data.protectorLv > 1) SkillManager::Instance().BallProtector->SetActive(false);
  if (!data.isContinued) ContinueButton->SetActive(true);
}

void GameManager::SaveUserData() {
  // Plain decimal text, the form ApplyCloudBestScore reads back.
  const std::string text = std::to_string(DataManager::Instance().gameData().BestScore);
  GPGSManager::Instance().SaveToCloud(text);
  Log::Info("데이터 클라우드에 저장:" + text);
}

// Carries on the same game after the delay: rows are cleared and shooting restarts, but the wave
// counters and skill levels stay. For that reason gameRun_ is only compared here and not raised.
gf::Task GameManager::ContinueGame(float delayTime) {
  const unsigned game = gameRun_;
  co_await gf::WaitSeconds{delayTime};
  if (game != gameRun_) co_return;  // the player went home or started afresh meanwhile
  Log::Info("ContinueGame. 이어하기 완료!");
  GameData& data = DataManager::Instance().gameData();
  data.isGamePlaying = true;
  SkillManager::Instance().isLaserAlreadyActed = false;
  cubeProducer->DestroyAll();
  HidePlayEndControls();
  Joystick->SetActive(true);
  ShowPlayObjects();
  // Undoes the 0 set by GameOver; without it the new rows would stand still.
  CubeVelocity = defaultCubeVelocity;
  SetTimeScale(1);
  isGameOver = false;
  timeStopCheck = false;
  ADManager::Instance().isADContinue = false;
  data.isContinued = true;
  data.isCubeProduce = true;
  cubeProducer->CubeProduceStart();
  direction = glm::vec3(0, 0, -1);
  ballPoolManager->ShootBallStart();
  SkillManager::Instance().SetSkillInContinueGame();
  co_await gf::NextFrame{};
}

// ---- Time stop and bomb ----

// The freeze holds production rather than ending it: the production task counts its interval
// only while the cubes move, so the rows keep their spacing, and the thaw has nothing to start
// (a start of its own would bring rows behind a skill choice and beside the production that a
// continue or the return from a choice starts).
gf::Task GameManager::ResetCubeVelocity() {
  Log::Info("큐브속도 0");
  CubeVelocity = 0;
  Log::Info("타임스탑 전");
  // A time stop ends with its game, and a newer one holds the field for its own time.
  const unsigned game = gameRun_;
  const unsigned stop = ++timeStopRun_;
  co_await gf::WaitSeconds{DataManager::Instance().gameData().timeStopDuration};
  if (game != gameRun_ || stop != timeStopRun_) co_return;
  Log::Info("딜레이시간 후 실행");
  CubeVelocity = defaultCubeVelocity;
  co_await gf::NextFrame{};
}

gf::Task GameManager::BombEffect() {
  Log::Info("큐브 폭발 전");
  co_await gf::WaitSeconds{0.2f};
  cubeProducer->BombDestroyAll();
  co_await gf::NextFrame{};
}

// ---- Screens ----

void GameManager::ToggleUI(bool onOff) {
  for (gf::GameObject* o : {BestScoreText, BestScoreTitle, WaveText, WaveTitle, SoundButton,
                            PauseButton, Joystick, Frame})
    o->SetActive(onOff);
}

// The turret, its aim lines and the play light: what every start of play shows.
void GameManager::ShowPlayObjects() {
  for (gf::GameObject* o : {StartCube, Line, Line2, Sun}) o->SetActive(true);
}

void GameManager::HidePlayEndControls() {
  // An unanswered review prompt would otherwise stay over the far rows of the next game; it is
  // still offered only once per run.
  for (gf::GameObject* o :
       {RestartButton, ContinueButton, HomeButton, GameOverPannel, AskReviewPannel})
    o->SetActive(false);
}

// The text is taken by value because the task can outlive the caller's string.
gf::Task GameManager::ShowAlert(std::string info) {
  AlertPanel->SetActive(true);
  maxLevelAlertUp_ = false;  // until the top-level move says this one is its alert
  SetText(FindChildLabel(*AlertPanel), info);
  co_await gf::WaitSeconds{3.5f};
  AlertPanel->SetActive(false);
  maxLevelAlertUp_ = false;
}

// Uses a panel of its own, so this message can be on screen together with one from ShowAlert.
gf::Task GameManager::ShowAlert2(std::string info) {
  AlertPanel2->SetActive(true);
  SetText(FindChildLabel(*AlertPanel2), info);
  co_await gf::WaitSeconds{5};
  AlertPanel2->SetActive(false);
}

gf::Task GameManager::BossAlert() {
  const GameData& data = DataManager::Instance().gameData();
  const unsigned game = gameRun_;
  textBossAlert->SetActive(true);
  if (data.currentWave == 5 && data.BestScore <= 5) KillBossTip->SetActive(true);
  co_await gf::WaitSeconds{2.5f};
  if (game != gameRun_) co_return;  // the new game took it down, and may show its own by now
  HideBossAlert();
}

// The alert is of its boss's game, and not for the pause menu: the game time the alert waits on
// stands still under a new game's first choice and under the menu, which would leave it frozen
// there.
void GameManager::HideBossAlert() {
  textBossAlert->SetActive(false);
  KillBossTip->SetActive(false);
}

// ---- Pause ----

void GameManager::CallPauseMenu() {
  // The game-over panel already holds the game and offers restart and home; a pause menu
  // under it would outlive the restart and stay over the next game.
  if (isGameOver) return;
  if (skillPannelOnCheck) {
    // The top level's question, or a panel closing after its pick: the cards are not this
    // choice's to bring back, and the screen stays as it is.
    if (!SkillManager::Instance().CardsAwaitPick()) return;
    SkillPanel->SetActive(true);
    if (auto* animator = SkillPanel->GetComponentInChildren<gf::Animator>())
      animator->SetBool("open", true);
    ResumeButton->SetActive(false);
    RefreshPauseLabels();
    return;
  }
  SetTimeScale(0);
  GameIsPaused = true;
  // A panel still closing after its pick would take a second pick under the pause menu, and
  // that pick's closing sets the game running again behind it.
  SkillPanel->SetActive(false);
  PauseButton->SetActive(false);
  ResumeButton->SetActive(true);
  PausePanel->SetActive(true);
  Joystick->SetActive(false);
  HideBossAlert();
  RefreshPauseLabels();
  if (auto* animator = HistoryPanel->GetComponent<gf::Animator>()) animator->SetBool("open", true);
}

void GameManager::RefreshPauseLabels() {
  const GameData& data = DataManager::Instance().gameData();
  const BallBase& skin = ballPoolManager->SkinBallSettings(data.selectedBall);
  // The same sum of three parts each time a menu opens: level 3, a skin bonus of 2 and an ad bonus
  // of 1 show as 6. The sum saturates, so large saved values cannot wrap to a negative label.
  SetText(BallPowerT,
          std::to_string(gf::SatSum(data.ballPowerLv, skin.bonusBallPower, data.ADBonusballPower)));
  SetText(BallHpT,
          std::to_string(BallBounceBudget(BallTags::kBall, skin.bonusHP, data.ballHpLv, 0)));
}

// Takes back what CallPauseMenu did to the clock, the buttons and the joystick. SkillPanel and
// textBossAlert stay hidden, as the pause left them.
void GameManager::Resume() {
  Log::Info("Resume!!");
  SetTimeScale(1);
  GameIsPaused = false;
  PauseButton->SetActive(true);
  ResumeButton->SetActive(false);
  PausePanel->SetActive(false);
  Joystick->SetActive(true);
}

void GameManager::Shoot() {
  Log::Info("Shoot");
  ballPoolManager->ShootBallStart();
}

void GameManager::OnApplicationPause(bool paused) {
  if (paused) {
    bPaused = true;
    return;
  }
  // The load question holds no game yet: a pause menu over it would offer HOME, which stops,
  // and so erases, the game left to load.
  if (AskLoadGamePanel->activeSelf()) return;
  if (pauseControl && DataManager::Instance().gameData().isGamePlaying && !isADPlaying)
    CallPauseMenu();
}

void GameManager::OnApplicationQuit() {
  // There is something to put back only if the app has been in the background or the pause menu is
  // up; otherwise the screen and the clock are already in their play state.
  if (!bPaused && !GameIsPaused) return;
  SetTimeScale(1);
  GameIsPaused = false;
  scene().audio().SetPaused(false);
  PauseButton->SetActive(true);
  ResumeButton->SetActive(false);
  PausePanel->SetActive(false);
  Joystick->SetActive(true);
}

// The methods above pass 0 when the pause menu opens and 1 when play starts, resumes or ends.
void GameManager::SetTimeScale(float scale) {
  scene().clock().timeScale = scale;
}
