// Our own stand-in for the advertising service, used in every build: the banner is a marked strip
// of the interface, and a rewarded advertisement either plays on the full-screen `AdOverlay` (the
// window build, where a player watches, skips or closes it) or is simulated (headless, where the
// runner's `ads` command decides whether placements are ready and how every advertisement ends;
// a shown advertisement then ends at the next frame).
#pragma once

#include <functional>
#include <string>

#include "platform/scene.h"
#include "services/AdsService.h"

class AdOverlay;

class LocalAds : public gf::Behaviour, public AdsService {
 public:
  // ---- Scene references ----
  gf::GameObject* Banner = nullptr;  // the banner strip; hidden until shown
  AdOverlay* overlay = nullptr;      // the window build's advertisement screen

  // ---- How the stand-in behaves ----
  // True in the window build: advertisements play on the overlay. False: simulated.
  bool useOverlay = false;
  // The simulated service: whether placements are ready, and how a shown advertisement ends.
  bool simulatedReady = true;
  AdShowResult simulatedResult = AdShowResult::Finished;
  // Switches to the simulated service with these answers (the runner's `ads` command).
  void Simulate(bool ready, AdShowResult result);

  // ---- What the game has asked of it ----
  int initializeCount = 0;
  std::string lastGameId;
  bool lastTestMode = false;
  BannerPosition bannerPosition = BannerPosition::BottomCenter;
  bool bannerShown() const;
  // An advertisement is on screen or its result is still to come.
  bool showing() const { return static_cast<bool>(pending_); }

  // ---- AdsService ----
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId, std::function<void(AdShowResult)> onResult) override;
  void SetBannerPosition(BannerPosition position) override;
  void ShowBanner(const std::string& placementId) override;
  void HideBanner() override;

 private:
  gf::Task EndAtNextFrame(AdShowResult result);
  void Deliver(AdShowResult result);

  std::function<void(AdShowResult)> pending_;
};
