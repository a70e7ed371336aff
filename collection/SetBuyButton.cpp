/*
 * Rebuilds the turret buttons from the record in three passes: reset them all, make the owned ones
 * selectable, then mark the chosen one. A click stores the choice and runs the same rebuild.
 */
#include "collection/SetBuyButton.h"

#include <string>

#include "collection/CollectionButtons.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/SceneObjects.h"
#include "platform/log.h"
#include "platform/ui.h"

void SetBuyButton::OnEnable() {
  ReRendering();
}

void SetBuyButton::ReRendering() {
  std::string readout = "보유중인 터렛 :";
  for (gf::GameObject* button : buyButtons) {
    if (!button) continue;
    Collection::SetSprite(*button, defaultSprite);
    Collection::Rewire(*button, {});
  }
  const GameData& data = DataManager::Instance().gameData();
  const std::vector<int> haveTurrets = data.haveTurrets;
  // With turrets 0 and 2 owned the readout ends in "0, 2, 총 :2"; an entry without a button is
  // still listed and counted.
  for (int t : haveTurrets) {
    readout += std::to_string(t) + ", ";
    gf::GameObject* button = Collection::Entry(buyButtons, t);
    if (!button) {
      gf::Log::Warning("haveTurrets holds " + std::to_string(t) + ", which names no turret");
      continue;
    }
    Collection::MakeSelectable(*button, [this, t] {
      GameManager::Instance().SelectTurret(t);
      Collection::PlayUIClick();
      ReRendering();
    });
  }
  readout += "총 :" + std::to_string(haveTurrets.size());
  SetText(Console, readout);
  // Must follow the loop, which would otherwise turn the chosen button back to "Select".
  if (gf::GameObject* selected = Collection::Entry(buyButtons, data.selectedTurret))
    Collection::MakeSelected(*selected, currentSprite);
}
