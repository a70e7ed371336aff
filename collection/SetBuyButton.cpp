/*
 * Rebuilds the turret buttons from the player's record in three passes: all back to default and
 * unclickable, the owned ones selectable, then the chosen one marked. A click records the choice
 * and runs the whole rebuild again, so the mark moves by itself.
 */
#include "collection/SetBuyButton.h"

#include <algorithm>
#include <string>
#include <vector>
#include "game/TextCatalogue.h"

#include "collection/CollectionButtons.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "game/SkinCatalogue.h"
#include "platform/log.h"
#include "platform/ui.h"

void SetBuyButton::OnEnable() {
  ReRendering();
}

void SetBuyButton::ReRendering() {
  for (gf::GameObject* button : buyButtons) {
    if (!button) continue;
    Collection::SetSprite(*button, defaultSprite);
    // A turret that is not owned gets no handler later, so its button stays dead to clicks.
    Collection::Rewire(*button, {});
  }
  const GameData& data = DataManager::Instance().gameData();
  const std::vector<int> haveTurrets = data.haveTurrets;
  std::vector<int> owned;  // the turrets the record really names, each once
  for (int t : haveTurrets) {
    gf::GameObject* button = Collection::Entry(buyButtons, t);
    if (!button) {
      gf::Log::Warning("haveTurrets holds " + std::to_string(t) + ", which names no turret");
      continue;
    }
    // With seven buttons, a record of 0, 2, 2, 9 warns about 9 and counts two owned turrets.
    if (std::find(owned.begin(), owned.end(), t) == owned.end()) owned.push_back(t);
    Collection::MakeSelectable(*button, [this, t] {
      GameManager::Instance().SelectTurret(t);
      Collection::PlayUIClick();
      ReRendering();
    });
  }
  // What a player reads: how many of the turrets are theirs, not the list of indices.
  SetText(Console, TrFormat(TextKey::OwnedTurrets, {std::to_string(owned.size()),
                                                    std::to_string(Collection::kTurretCount)}));
  // Comes after the loop, which has just made this button selectable if the turret is owned.
  if (gf::GameObject* selected = Collection::Entry(buyButtons, data.selectedTurret))
    Collection::MakeSelected(*selected, currentSprite);
}
