#include "services/ADManager.h"

#include "collection/SetSelectButton.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "platform/log.h"
#include "platform/saturating.h"
#include "services/AdsService.h"
#include "skills/SkillManager.h"

using gf::Log;

ADManager& ADManager::Instance() {
  return gf::Scene::Current().Instance<ADManager>("ADManager");
}

// The scene gives the manager its service; a scene that gives none is built wrong.
AdsService& ADManager::Ads() {
  if (!ads) FailConfiguration("ADManager", "ads");
  return *ads;
}

void ADManager::Start() {
  Ads().Initialize(gameId, testMode);
  isADContinue = false;
}

// ---- Banner ----

void ADManager::ShowBanner() {
  Log::Info(Ads().IsReady(placementId) ? "true" : "false");
  StartTask(ShowBannerWhenReady());
}

gf::Task ADManager::ShowBannerWhenReady() {
  const unsigned run = bannerRun_;
  while (!Ads().IsReady(placementId)) {
    co_await gf::WaitSeconds{0.5f};
    if (run != bannerRun_) co_return;  // stopped while waiting: the banner must not come back
  }
  Log::Info("배너광고 보여줘!!");
  Ads().SetBannerPosition(BannerPosition::BottomCenter);
  Ads().ShowBanner(placementId);
}

void ADManager::StopBanner() {
  ++bannerRun_;
  Ads().HideBanner();
}

// ---- Rewards for a watched advertisement ----

namespace {

void LogUnrewarded(AdShowResult result) {
  if (result == AdShowResult::Skipped) Log::Info("광고 스킵");
  if (result == AdShowResult::Failed) Log::Error("광고 출력 실패");
}

}  // namespace

void ADManager::ShowRewardSkin(int i) {
  currentAdsIdx = i;
  GameManager::Instance().isADPlaying = false;
  if (!Ads().IsReady(kRewardedPlacement)) return;
  // The reward is the skin asked for here: a second request while this one plays (it fails)
  // must not move the reward to its own skin.
  Ads().Show(kRewardedPlacement, [i](AdShowResult result) {
    if (result != AdShowResult::Finished) return LogUnrewarded(result);
    DataManager::Instance().gameData().watchedAds.push_back(i);
    SetSelectButton::Instance().ReRendering();
  });
}

void ADManager::ShowReward_GetOnemoreSkill() {
  GameManager::Instance().isADPlaying = true;
  if (!Ads().IsReady(kRewardedPlacement)) return;
  Ads().Show(kRewardedPlacement, [](AdShowResult result) {
    if (result != AdShowResult::Finished) return LogUnrewarded(result);
    Log::Info("광고 출력 성공");
    DataManager::Instance().gameData().isGamePlaying = true;
    GameManager& gm = GameManager::Instance();
    gm.isOneMoreSkill = true;
    gm.isADPlaying = false;
    SkillManager::Instance().OneMoreSkill();
  });
}

void ADManager::ShowAD() {
  if (Ads().IsReady(kRewardedPlacement)) Ads().Show(kRewardedPlacement, nullptr);
}

// ---- Rewards granted at once ----

void ADManager::ShowReward() {
  GameManager& gm = GameManager::Instance();
  gm.isADPlaying = false;
  GameData& data = DataManager::Instance().gameData();
  data.ADBonusballPower = gf::SatAdd(data.ADBonusballPower, 2);
  if (!gm.isKingRemained || data.currentWave > 74) {
    // The panel stays up for the continue's delay, but its continue is spent at once: a second
    // tap in that time would grant the bonus and start the game again a second time.
    data.isContinued = true;
    if (gm.ContinueButton) gm.ContinueButton->SetActive(false);
    StartTask(gm.ContinueGame(0.2f));
    return;
  }
  // Below the top level a skill choice comes first; the camera's return to play continues. The
  // continue is spent now: a game saved during the choice must not offer it again.
  data.isContinued = true;
  gm.isGameOver = false;
  data.isGamePlaying = true;
  gm.continuegameControl = true;
  gm.HidePlayEndControls();
  Invoke("SkillPanelShow", 0.2f, [this] { SkillPanelShow(); });
  isADContinue = true;
}

void ADManager::ShowReward_ResetSkills() {
  // Spent at the first tap, and only while the cards wait for a pick: a second tap before the
  // new offers, or one during the closing after a pick, would deal again and grant a second
  // skill.
  SkillManager& skills = SkillManager::Instance();
  if (!skills.CardsAwaitPick()) return;
  skills.ResetSkillBtn->SetActive(false);
  DataManager::Instance().gameData().isGamePlaying = true;
  GameManager& gm = GameManager::Instance();
  gm.isResetSkill = false;
  gm.isADPlaying = false;
  CancelInvoke("CallResetSkills");
  Invoke("CallResetSkills", 0.2f, [this] { CallResetSkills(); });
}

void ADManager::ShowReward_Auto() {
  GameManager::Instance().ResetGame();
  DataManager::Instance().gameData().isFirstUpgrade = true;
  Invoke("SkillPanelShow", 0.2f, [this] { SkillPanelShow(); });
}

// ---- Delayed-call targets ----

void ADManager::SkillPanelShow() {
  SkillManager::Instance().TempShow3Skills();
}

void ADManager::CallResetSkills() {
  // A card picked since the tap has ended the choice that was to be refreshed.
  SkillManager& skills = SkillManager::Instance();
  if (skills.CardsAwaitPick()) skills.TempShow3Skills_Reset();
}

void ADManager::CallOneMoreSkill() {
  SkillManager::Instance().OneMoreSkill();
}
