// The prompt that asks the player, at a game over, to rate the game in the app store.
#include <algorithm>
#include <string>

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/links.h"
#include "platform/log.h"

using gf::Log;

namespace {

constexpr const char* kStorePage = "market://details?id=";

// A package identifier is dot-separated letters, digits and underscores; anything else would
// turn the store address into some other address.
bool ValidPackageIdentifier(const std::string& id) {
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
  };
  return !id.empty() && id.front() != '.' && id.back() != '.' &&
         std::all_of(id.begin(), id.end(), allowed);
}

}  // namespace

void GameManager::OpenAskReviewPannel() {
  AskReviewPannel->SetActive(true);
}

void GameManager::RateLinkOpen() {
  if (!ValidPackageIdentifier(packageIdentifier)) {
    Log::Error("store page not opened: bad package identifier \"" + packageIdentifier + "\"");
    return;
  }
  scene().links().Open(kStorePage + packageIdentifier);
  DataManager::Instance().gameData().isReviewChecked = true;
  Log::Info("마켓 오픈!");
}

void GameManager::CloseAskReviewPannel() {
  AskReviewPannel->SetActive(false);
  DataManager::Instance().gameData().isReviewChecked = false;
}
