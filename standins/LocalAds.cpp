/*
 * Plays one rewarded advertisement at a time and reports its result through the stored handler,
 * which doubles as the busy flag. Both ways of playing, overlay or simulated, end in Deliver; a
 * refused request fails a frame later without touching the running one.
 */
#include "standins/LocalAds.h"

#include <utility>

#include "platform/ui.h"
#include "standins/AdOverlay.h"

void LocalAds::Simulate(bool ready, AdShowResult result) {
  useOverlay = false;
  simulatedReady = ready;
  simulatedResult = result;
}

void LocalAds::Initialize(const std::string& gameId, bool testMode) {
  ++initializeCount;
  lastGameId = gameId;
  lastTestMode = testMode;
}

bool LocalAds::IsReady(const std::string& /*placementId*/) const {
  if (useOverlay) return overlay != nullptr && !overlay->isOpen();
  return simulatedReady;
}

void LocalAds::Show(const std::string& placementId, std::function<void(AdShowResult)> onResult) {
  // One advertisement at a time, as a real service plays them: a second request fails.
  if (pending_ || !IsReady(placementId)) {
    // The handler is a parameter, not a capture: parameters move into the coroutine's frame, while
    // captures would die with this temporary lambda before the next frame.
    StartTask([](std::function<void(AdShowResult)> handler) -> gf::Task {
      co_await gf::NextFrame{};
      if (handler) handler(AdShowResult::Failed);
    }(std::move(onResult)));
    return;
  }
  // Stored before the overlay opens, so the result finds its handler however soon it comes.
  pending_ = std::move(onResult);
  if (useOverlay && overlay) {
    overlay->Open([this](AdShowResult result) { Deliver(result); });
    return;
  }
  StartTask(EndAtNextFrame(simulatedResult));
}

gf::Task LocalAds::EndAtNextFrame(AdShowResult result) {
  co_await gf::NextFrame{};
  Deliver(result);
}

void LocalAds::Deliver(AdShowResult result) {
  // Taken out first: the handler may ask for the next advertisement.
  std::function<void(AdShowResult)> handler = std::move(pending_);
  // A moved-from std::function has an unspecified value; left uncleared, it could make the next
  // Show fail as busy.
  pending_ = nullptr;
  if (handler) handler(result);
}

void LocalAds::SetBannerPosition(BannerPosition position) {
  bannerPosition = position;
  if (!Banner) return;
  if (auto* rect = Banner->GetComponent<gf::UiRect>()) {
    const float y = position == BannerPosition::BottomCenter ? 0.0f : 1.0f;
    rect->anchor = {0.5f, y};
    rect->pivot = {0.5f, y};
    rect->offset = {0, 0};
  }
}

void LocalAds::ShowBanner(const std::string& /*placementId*/) {
  if (Banner) Banner->SetActive(true);
}

void LocalAds::HideBanner() {
  if (Banner) Banner->SetActive(false);
}

bool LocalAds::bannerShown() const {
  return Banner && Banner->activeSelf();
}
