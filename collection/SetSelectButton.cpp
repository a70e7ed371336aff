/*
 * Rebuilds the skin buttons from the player's record: everything is hidden first, then each owned
 * skin gets its select button or, while its advertisement is unwatched, the button that offers it.
 * Both select and advertisement buttons are rewired on the way. A choice runs the rebuild again,
 * so the marked button follows the record.
 */
#include "collection/SetSelectButton.h"

#include <string>
#include <vector>

#include "collection/CollectionButtons.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SkinCatalogue.h"
#include "platform/log.h"
#include "services/ADManager.h"

using gf::Log;

SetSelectButton& SetSelectButton::Instance() {
  gf::Scene& scene = gf::Scene::Current();
  // The skin panel's own, shown or not: the panel is hidden most of the time, and a result that
  // arrives after it closed must not make a second, empty one.
  const std::vector<SetSelectButton*> panels =
      scene.FindComponents<SetSelectButton>(/*includeInactive=*/true);
  // With several panels in the scene, the first one found is used.
  if (!panels.empty()) return *panels.front();
  return scene.Instance<SetSelectButton>("SetSelectButton");
}

void SetSelectButton::Start() {
  ReRendering();
}

void SetSelectButton::OnEnable() {
  ReRendering();
}

void SetSelectButton::ReRendering() {
  Log::Info("리렌더링");
  for (gf::GameObject* ads : adsButtons)
    if (ads) ads->SetActive(false);
  // Hidden and given the default sprite, so neither a skin no longer in the record nor the
  // previous choice keeps its old look.
  for (gf::GameObject* button : skinButtons) {
    if (!button) continue;
    Collection::SetSprite(*button, defaultSprite);
    button->SetActive(false);
  }

  const GameData& data = DataManager::Instance().gameData();
  // A copy: a click handler made here may outlive a change to the record's list.
  const std::vector<int> haveBalls = data.haveBalls;
  // Two numbers are in play: s is the skin and picks the buttons, p is its place in haveBalls and
  // is what watchedAds and ShowRewardSkin go by. For haveBalls 0, 7 the second round has p = 1 and
  // s = 7, so an advertisement for skin 7 is looked up as 1.
  for (int p = 0; p < static_cast<int>(haveBalls.size()); ++p) {
    const int s = haveBalls[p];
    gf::GameObject* select = Collection::Entry(skinButtons, s);
    if (!select) {
      Log::Warning("haveBalls[" + std::to_string(p) + "] = " + std::to_string(s) +
                   " names no ball skin; left out");
      continue;
    }
    if (Collection::NeedsAdvertisement(s)) {
      gf::GameObject* ads = Collection::Entry(adsButtons, s);
      if (Collection::Contains(data.watchedAds, p)) {
        Log::Info(std::to_string(p) + "의 광고를 보고 볼 스킨을 가지고 있습니다.");
        if (ads) ads->SetActive(false);
        select->SetActive(true);
      } else {
        Log::Info(std::to_string(p) + "의 광고를 아직 안봄");
        if (ads) {
          ads->SetActive(true);
          Collection::Rewire(*ads, {[p] { ADManager::Instance().ShowRewardSkin(p); }});
        }
      }
      if (gf::GameObject* howTo = Collection::Entry(HowTos, s)) howTo->SetActive(false);
    } else {
      select->SetActive(true);
    }
    // Done for a skin still awaiting its advertisement too; its select button is wired but stays
    // hidden until a rebuild finds p in watchedAds.
    Collection::MakeSelectable(*select, [this, s] {
      GameManager::Instance().SelectBallSkin(s);
      Collection::PlayUIClick();
      ReRendering();
    });
  }

  // Marks the button without showing it, so visibility stays as the loop left it.
  if (gf::GameObject* selected = Collection::Entry(skinButtons, data.selectedBall))
    Collection::MakeSelected(*selected, currentSprite);
}
