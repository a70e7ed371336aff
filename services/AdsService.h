// The advertising service as the game sees it: a rewarded placement shown on request and a
// banner. The real service lives outside the game; the stand-ins behind this interface are
// `LocalAds` (headless and window builds). Results always arrive on the main thread, after the
// advertisement has closed.
#pragma once

#include <functional>
#include <string>

enum class AdShowResult { Finished, Skipped, Failed };

enum class BannerPosition { BottomCenter, TopCenter };

class AdsService {
 public:
  virtual ~AdsService() = default;

  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // Whether an advertisement of the placement can be shown now.
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Plays an advertisement of the placement, then calls `onResult` once.
  virtual void Show(const std::string& placementId, std::function<void(AdShowResult)> onResult) = 0;
  virtual void SetBannerPosition(BannerPosition position) = 0;
  // Shows the banner of the placement until it is hidden.
  virtual void ShowBanner(const std::string& placementId) = 0;
  // Hides the banner without destroying it.
  virtual void HideBanner() = 0;
};

// The names the runner and the log use for a result.
const char* AdShowResultName(AdShowResult result);
