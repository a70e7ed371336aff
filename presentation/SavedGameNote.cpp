/*
 * Rewrites the label from the saved wave on each update, so a changed save shows by itself.
 */
#include "presentation/SavedGameNote.h"

#include <string>
#include "game/TextCatalogue.h"

#include "game/DataManager.h"
#include "game/SceneObjects.h"

void SavedGameNote::Update() {
  SetText(note, TrFormat(TextKey::ResumeFromWave,
                         {std::to_string(DataManager::Instance().gameData().saveWave)}));
}
