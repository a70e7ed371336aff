/*
 * Labels the skin panel's items, taking an item's position in SkinItems as its skin number and the
 * wording from the Collection functions.
 */
#include "collection/SetSkinDescription.h"

#include "game/DataManager.h"
#include "game/SceneObjects.h"
#include "game/SkinCatalogue.h"
#include "game/TextCatalogue.h"

namespace {

gf::GameObject* Child(gf::GameObject* item, int index) {
  if (!item || index >= static_cast<int>(item->children().size())) return nullptr;
  return item->children()[index];
}

}  // namespace

void SetSkinDescription::Awake() {
  for (int i = 0; i < static_cast<int>(SkinItems.size()); ++i) {
    SetText(Child(SkinItems[i], 2), Collection::SkinHowTo(i));
    ShowText(Child(SkinItems[i], 1), Collection::SkinNameKey(i));
  }
}

void SetSkinDescription::ReRendering() {
  for (int i = 0; i < static_cast<int>(SkinItems.size()); ++i)
    SetText(Child(SkinItems[i], 2), Collection::SkinHowTo(i));
  // Must follow the loop above, so that Owned replaces the how-to text; recorded skin numbers that
  // have no item are skipped.
  for (int s : DataManager::Instance().gameData().haveBalls)
    if (s >= 0 && s < static_cast<int>(SkinItems.size()))
      SetText(Child(SkinItems[s], 2), Tr(TextKey::Owned));
}
