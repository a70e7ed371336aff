/*
 * Rewrites the note from saveWave every frame, so it follows a changed save.
 */
#include "presentation/SavedGameNote.h"

#include <string>

#include "game/DataManager.h"
#include "game/SceneObjects.h"

void SavedGameNote::Update() {
  SetText(note, "Resume from wave " + std::to_string(DataManager::Instance().gameData().saveWave));
}
