// The skill choice: the pool of skills that may still be offered, the history of skills taken in
// this game, the three-card skill panel, and one upgrade operation per skill.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

// The child of a history thumbnail that names how many times its skill was taken.
inline constexpr const char* kThumbnailLevelName = "SkillThumbLevel";

class CubeProducer;

class SkillManager : public gf::Behaviour {
 public:
  // The one in the scene, or a new object "Skill Manager" carrying one.
  static SkillManager& Instance();

  // ---- Scene references (set by the scene) ----
  // The three cards; card 1 is element 0. Each carries a UiButton and a SetSkill widget.
  std::array<gf::GameObject*, 3> SkillButtons{};
  gf::GameObject* SkillPanel = nullptr;     // has an Animator ("open", "close", "reset")
  gf::GameObject* ResetSkillBtn = nullptr;  // the refresh button on the panel
  gf::GameObject* Warp = nullptr;           // the warp effect; the camera moves show and hide it
  // These two are taken from the scene at start when the scene leaves them unset.
  CubeProducer* cubeProducer = nullptr;       // clears the field when a between-wave choice opens
  gf::GameObject* BallPoolManager = nullptr;  // carries the ball volley behaviour
  gf::GameObject* Frame = nullptr;            // hidden while a between-wave choice is up
  // The weapons' templates and parents.
  std::vector<gf::Template> CubeParticles;
  gf::GameObject* CubeParticleContainer = nullptr;
  gf::GameObject* BallContainer = nullptr;
  gf::GameObject* BallProtector = nullptr;
  gf::Template Laser;
  gf::Template GuidedMissile1;
  gf::Template GuidedMissile2;
  gf::Template SkillThumb;            // a history thumbnail; carries a SetSkillImage widget
  gf::GameObject* Content = nullptr;  // the parent of the history thumbnails

  // ---- Pictures: sprite names, one per skill, and the fallback ----
  std::string tempSprite;
  std::string ShootSpeedSprite;
  std::string DoubleShotSprite;
  std::string DiagonalShotSprite;
  std::string DiagonalShotPowerSprite;
  std::string BallPowerSprite;
  std::string FragileCubeSprite;
  std::string FragilePowerSprite;
  std::string BallSpeedSprite;
  std::string ProtectorPowerSprite;
  std::string ProtectorSpeedSprite;
  std::string ProtectorSprite;
  std::string BallHpSprite;
  std::string PassBarrierSprite;
  std::string LaserSprite;
  std::string LaserTermSprite;
  std::string HeadShotSprite;
  std::string HeadShotPowerSprite;
  std::string KingSlayerSprite;
  std::string GuidedMissileSprite;
  std::string GuidedMissilePowerSprite;

  // ---- Run-time state ----
  bool isLaserAlreadyActed = false;  // a laser producer is running
  // The cards now wired belong to a choice still open: no card of it has been picked yet.
  bool CardsAwaitPick() const { return cardsAwaitPick_; }

  // ---- The skill panel ----
  void TempShow3Skills();
  void SkillPanelShow();
  void TempShow3Skills_Reset();
  void Reset3Skills();
  void OneMoreSkill();
  void NoThanks();
  void CloseSkillPanel();
  gf::Task CloseSkillPanelCo();
  // Up to three different names of the pool; the whole pool, in order, when it holds three or
  // fewer.
  std::vector<std::string> PickThreeSkill();
  void StackUpgradeHistory(const std::string& skillName);
  std::string GetSpriteFromSkillName(std::string_view skillName) const;

  // ---- Weapons (skills/WeaponProducers.cpp) ----
  gf::Task LaserProducer();          // a beam every 5 / laserTermLv seconds while the game runs
  gf::Task GuidedMissileProducer();  // a pair of missiles every 4 seconds while the game runs
  void FragileCubeCall(glm::vec3 position);  // six fragment balls burst out of a dead cube
  // Ends the laser and missile producers at their next wake-up (the end of a game).
  void EndWeapons();

  // ---- Game start, load and continue ----
  void ResetLv();
  void SetSkillInLoadGame();
  void SetSkillInContinueGame();

  // ---- Upgrades, one per skill ----
  void UpgradeShootSpeed();
  void UpgradeDoubleShot();
  void UpgradeDiagonalShot();
  void UpgradeDiagonalPower();
  void UpgradeBallPower();
  void UpgradeFragileCube();
  void UpgradeFragilePower();
  void UpgradeBallSpeed();
  void UpgradeProtectorPower();
  void UpgradeProtectorSpeed();
  void UpgradeProtector();
  void UpgradeBallHP();
  void UpgradePassBarrier();
  void UpgradeLaser();
  void UpgradeLaserTerm();
  void UpgradeHeadShot();
  void UpgradeHeadShotPower();
  void UpgradeGuidedMissile();
  void UpgradeGuidedMissilePower();
  void UpgradeKingSlayer();
  // What upgrades change in play besides the level; the skill table names them.
  void SetShootWait(int level, bool complete);
  void SetBallSpeed(int level, bool complete);
  void AddDiagonalBall(int level, bool complete);
  void ShowProtector(int level, bool complete);
  void StartLaser(int level, bool complete);
  void StartMissiles(int level, bool complete);

  // ---- Engine callbacks ----
  void Start() override;
  void OnApplicationQuit() override;

 private:
  // Shows as many cards as there are offers; false (after the log line) when there is none.
  bool ShowCardsFor(const std::vector<std::string>& offers);
  void GoOnWithoutChoice();
  // Each offered card runs its skill's upgrade, then `close`: the first card pressed does, once.
  void WireCards(const std::vector<std::string>& offers, const std::function<void()>& close);
  void SpawnThumbnail(const std::string& skillName);
  void SetPanelAnimation(std::string_view parameter);
  void SetTimeScale(float scale);
  // One upgrade as its catalogue row says: refused at the highest level with the guard text,
  // otherwise the pick goes into the history, the level rises and the effect follows; at the
  // highest level the skill leaves the pool (its first entry) and its follow-ups join it.
  void Upgrade(std::string_view skillName);
  void LeavePool(std::string_view skillName);

  // What a closing does once the panel has gone, and the end of a closing a new panel cuts short.
  void FinishClosing();
  void EndClosing();

  bool cardsAwaitPick_ = false;

  // Count the starts of each weapon producer; only the latest one of a kind fires.
  unsigned laserRun_ = 0;
  unsigned missileRun_ = 0;
  bool closing_ = false;
  unsigned closeRun_ = 0;  // raised by every closing and by a panel that ends one early
};
