// The rewards of the game and the advertising behind some of them: the banner during play, a ball
// skin or one extra top-level skill for a watched rewarded advertisement, and the continue and
// the refresh of the offered skills, which are granted at once.
#pragma once

#include <string>

#include "platform/scene.h"

class AdsService;

class ADManager : public gf::Behaviour {
 public:
  // The one in the scene, or a new object "ADManager" carrying one.
  static ADManager& Instance();

  // ---- Settings ----
  std::string gameId;  // the service's game identifier: a setting, never built in
  bool testMode = false;
  std::string placementId = "Banner1";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  // ---- Scene references ----
  AdsService* ads = nullptr;                  // the advertising service
  gf::GameObject* BallPoolManager = nullptr;  // kept for the scene; no operation uses it

  // ---- Run-time state ----
  bool isADContinue = false;  // a continue is waiting behind a skill choice
  int currentAdsIdx = 0;      // position in haveBalls of the skin whose advertisement shows

  // ---- Banner ----
  void ShowBanner();
  void StopBanner();
  gf::Task ShowBannerWhenReady();

  // ---- Rewards ----
  void ShowRewardSkin(int i);
  void ShowReward_GetOnemoreSkill();
  void ShowReward();
  void ShowReward_ResetSkills();
  void ShowReward_Auto();
  void ShowAD();

  // ---- Delayed-call targets ----
  void SkillPanelShow();
  void CallResetSkills();
  void CallOneMoreSkill();

  void Start() override;

 private:
  AdsService& Ads();

  unsigned bannerRun_ = 0;  // raised by every stop: the polls started before it end
};
